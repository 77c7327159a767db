#!/usr/bin/env bash
# The desktop program's start: from launch to the first paint of the poem
# (yunbi --quit-at-first-paint, with settings in a scratch folder), against a bare Qt window
# doing the same (bare_window).  Best of RUNS wall times; the ratio is the goal's measure
# (under 2).  Without a display the offscreen platform is used for both.
#
#   bench/startup.sh BIN_FOLDER [RUNS]
set -euo pipefail

if [ $# -lt 1 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
bin="$(cd "$1" && pwd)"
runs="${2:-15}"
if [ ! -x "$bin/yunbi" ] || [ ! -x "$bin/bare_window" ]; then
  echo "startup.sh: no yunbi or bare_window in $bin; skipped"
  exit 0
fi
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

# best COMMAND... : the best wall time of RUNS runs, in ms.
best() {
  local best="" i start end ms
  for ((i = 0; i < runs; ++i)); do
    start="$(date +%s%N)"
    "$@" >/dev/null 2>&1 || true
    end="$(date +%s%N)"
    ms="$(((end - start) / 1000))"
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best="$ms"; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

# A first start: nothing kept yet (a new settings folder each run; the time
# includes writing the drawn theme pictures to the cache before the program ends).
first=0
first_start() {
  first=$((first + 1))
  "$bin/yunbi" --quit-at-first-paint --config="$config/first$first"
}

# One run first, so that both start from warm files; it also leaves the drawn
# theme pictures in the scratch settings folder, as any start leaves them for
# the next one.
"$bin/yunbi" --quit-at-first-paint --config="$config" >/dev/null 2>&1 || true
bare="$(best "$bin/bare_window")"
yunbi="$(best "$bin/yunbi" --quit-at-first-paint --config="$config")"
firststart="$(best first_start)"
printf '%-34s wall %9s ms  (reference)\n' "bare Qt window to first paint" "$bare"
awk -v y="$yunbi" -v b="$bare" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f  goal < 2\n", "yunbi to first painted poem", y, y / b }'
awk -v y="$firststart" -v b="$bare" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f\n", "  the same, a first start", y, y / b }'
