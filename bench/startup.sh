#!/usr/bin/env bash
# The desktop program's start: from launch to the first paint of the poem
# (yunbi --quit-at-first-paint, with settings in a scratch folder), against a bare Qt window
# doing the same (bare_window).  Best of RUNS wall times of the whole process, quitting at its
# first paint (the goal's measure: under 2), and, apart, up to the end of that paint (each
# program prints the time of day then).  Without a display the offscreen platform is used for
# both.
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

# best COMMAND... : "FIRST_PAINT_MS WHOLE_MS", the best of RUNS runs of each: from launch to
# the end of the first paint (the time of day the program prints then) and to the program's
# end.
best() {
  local best_paint="" best_whole="" i start end out painted paint whole
  for ((i = 0; i < runs; ++i)); do
    start="${EPOCHREALTIME/./}"
    out="$("$@" 2>/dev/null || true)"
    end="${EPOCHREALTIME/./}"
    whole=$((end - start))
    painted="$(sed -n 's/^first paint at \([0-9]*\) us$/\1/p' <<<"$out")"
    paint=$((${painted:-$end} - start))
    if [ -z "$best_paint" ] || [ "$paint" -lt "$best_paint" ]; then best_paint="$paint"; fi
    if [ -z "$best_whole" ] || [ "$whole" -lt "$best_whole" ]; then best_whole="$whole"; fi
  done
  awk -v p="$best_paint" -v w="$best_whole" 'BEGIN { printf "%.1f %.1f", p / 1000, w / 1000 }'
}

# A first start: nothing kept yet (a new settings folder each run, named by the time of day;
# its whole run includes writing the drawn theme pictures to the cache before the program
# ends).
first_start() {
  "$bin/yunbi" --quit-at-first-paint --config="$config/first${EPOCHREALTIME/./}"
}

# One run first, so that both start from warm files; it also leaves the drawn
# theme pictures in the scratch settings folder, as any start leaves them for
# the next one.
"$bin/yunbi" --quit-at-first-paint --config="$config" >/dev/null 2>&1 || true
read -r bare bare_whole <<<"$(best "$bin/bare_window")"
read -r yunbi yunbi_whole <<<"$(best "$bin/yunbi" --quit-at-first-paint --config="$config")"
read -r firststart firststart_whole <<<"$(best first_start)"
# As the goal measures it: each process from launch to its end, quitting at its first paint.
printf '%-34s wall %9s ms  (reference)\n' "bare Qt window to first paint" "$bare_whole"
awk -v y="$yunbi_whole" -v b="$bare_whole" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f  goal < 2\n", "yunbi to first painted poem", y, y / b }'
awk -v y="$firststart_whole" -v b="$bare_whole" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f\n", "  the same, a first start", y, y / b }'
# Up to the end of the first paint alone (without the ends of the processes: closing the
# display connection, tearing the windows down, on a first start keeping the drawn pictures).
printf '%-34s wall %9s ms  (reference)\n' "  bare window, paint ended" "$bare"
awk -v y="$yunbi" -v b="$bare" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f\n", "  yunbi, paint ended", y, y / b }'
awk -v y="$firststart" -v b="$bare" \
  'BEGIN { printf "%-34s wall %9.1f ms  ratio %6.2f\n", "  the same, a first start", y, y / b }'
