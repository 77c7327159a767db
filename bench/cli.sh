#!/usr/bin/env bash
# yunbi-cli as a whole process: one poem checked, and all 320 poems of 唐詩三百首 checked in
# one call, each shown next to the least a run of yunbi-cli costs (yunbi-cli --version).
# Times are the best of several samples, as CPU time (user + system) and as wall time; a
# sample of a short run repeats it to get past the clock's resolution.
#
#   bench/cli.sh BIN_FOLDER [WORK_FOLDER]
# BIN_FOLDER holds yunbi-cli with its data (YBCHAR.DAT, score.pbz, TS300.PBZ); the poems are
# written once into WORK_FOLDER/ts300 (default BIN_FOLDER/../bench-data).
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
bin="$(cd "$1" && pwd)"
work="${2:-$bin/../bench-data}"
cli="$bin/yunbi-cli"
mkdir -p "$work/ts300"
work="$(cd "$work" && pwd)"

# The poems: the body of each article (after the heading lines and the blank line).
if [ ! -f "$work/ts300/319.txt" ]; then
  for ((n = 0; n < 320; ++n)); do
    "$cli" book cat "$bin/TS300.PBZ" --serial "$n" |
      awk 'started && /^$/ { exit } started { print } /^$/ { started = 1 }' >"$work/ts300/$n.txt"
  done
fi
poems=("$work"/ts300/*.txt)
single="$work/dengao.txt"
printf '風急天高猿嘯哀，渚清沙白鳥飛迴。\n無邊落木蕭蕭下，不盡長江滾滾來。\n萬里悲秋常作客，百年多病獨登臺。\n艱難苦恨繁霜鬢，潦倒新停濁酒杯。\n' >"$single"

# best SAMPLES REPEATS COMMAND... : prints "CPU_MS WALL_MS", the best per run over the samples.
best() {
  local samples="$1" repeats="$2"
  shift 2
  local best_cpu="" best_wall="" i r times cpu wall
  for ((i = 0; i < samples; ++i)); do
    local TIMEFORMAT='%R %U %S'
    times="$({ time (for ((r = 0; r < repeats; ++r)); do "$@" >/dev/null 2>&1 || true; done); } 2>&1)"
    read -r wall user sys <<<"$times"
    cpu="$(awk -v u="$user" -v s="$sys" -v n="$repeats" 'BEGIN { printf "%.3f", (u + s) * 1000 / n }')"
    wall="$(awk -v w="$wall" -v n="$repeats" 'BEGIN { printf "%.3f", w * 1000 / n }')"
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then
      best_cpu="$cpu"
    fi
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall="$wall"
    fi
  done
  echo "$best_cpu $best_wall"
}

# row NAME "CPU WALL" "REF_CPU REF_WALL" GOAL_MS
row() {
  read -r cpu wall <<<"$2"
  read -r ref_cpu ref_wall <<<"$3"
  awk -v name="$1" -v cpu="$cpu" -v wall="$wall" -v rc="$ref_cpu" -v rw="$ref_wall" -v goal="$4" \
    'BEGIN { printf "%-34s cpu %9.1f ms  wall %9.1f ms  ratio %6.1f (cpu) %6.1f (wall)  goal %s ms\n",
             name, cpu, wall, (rc > 0 ? cpu / rc : 0), (rw > 0 ? wall / rw : 0), goal }'
}

version="$(best 5 20 "$cli" --version)"
one="$(best 5 5 "$cli" check "$single")"
all="$(best 3 1 "$cli" check "${poems[@]}")"
printf '%-34s cpu %9.1f ms  wall %9.1f ms  (reference)\n' "yunbi-cli --version" $version
row "check one poem" "$one" "$version" 30
row "check ${#poems[@]} poems of 唐詩三百首, one call" "$all" "$version" 2000
