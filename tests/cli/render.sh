#!/bin/bash
# yunbi-cli render: one article of a small book drawn into PNG files.
set -u
cli=$1
if ! "$cli" --help 2>&1 | grep -q '^ *render'; then
    echo "render not built (no desktop program); skipped"
    exit 77
fi
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t CP950 > "$work/t.pbx" <<'XML'
<?xml version="1.0" encoding="big5"?>
<book>
  <info><title>唐詩選</title></info>
  <contents><part title="卷一"><chapter title="五言">
    <article title="靜夜思" author="李白"><text>
床前明月光，疑是地上霜。
舉頭望明月，低頭思故鄉。
    </text></article>
  </chapter></part></contents>
</book>
XML
is_png() { [[ -s "$1" ]] && [[ "$(head -c 4 "$1" | tail -c 3)" == "PNG" ]]; }
for layout in --vertical --horizontal; do
    if ! "$cli" render "$work/t.pbx" --title 靜夜思 $layout --png "$work/out$layout.png" >/dev/null ||
        ! is_png "$work/out$layout.png"; then
        echo "FAIL: render $layout gave no PNG" >&2
        fail=1
    fi
done
# Errors are reported, not drawn.
for args in "$work/missing.pbx --png $work/x.png" "$work/t.pbx --article 7 --png $work/x.png" \
            "$work/t.pbx --size 5x5 --png $work/x.png" "$work/t.pbx"; do
    if "$cli" render $args >/dev/null 2>&1; then
        echo "FAIL: render $args succeeded" >&2
        fail=1
    fi
done
[[ ! -e "$work/x.png" ]] || { echo "FAIL: a PNG was written for a failed render" >&2; fail=1; }
# A render that cannot be written whole (here a file-size limit, as a full
# disk) is an error and leaves the older picture of that name as it was.
cp "$work/out--vertical.png" "$work/keep.png"
if (trap '' XFSZ; ulimit -f 1; "$cli" render "$work/t.pbx" --png "$work/keep.png") >/dev/null 2>&1; then
    echo "FAIL: render past the file-size limit exited 0" >&2
    fail=1
fi
cmp -s "$work/out--vertical.png" "$work/keep.png" ||
    { echo "FAIL: a failed render damaged the older PNG" >&2; fail=1; }
# Drawing is a program of its own: yunbi-cli loads no Qt, and without the drawing program
# beside it render says so instead of failing silently.
if command -v ldd >/dev/null && ldd "$cli" | grep -q 'libQt'; then
    echo "FAIL: yunbi-cli links Qt: $(ldd "$cli" | grep libQt | head -1)" >&2
    fail=1
fi
mkdir "$work/alone"
cp "$cli" "$work/alone/"
out=$("$work/alone/$(basename "$cli")" render "$work/t.pbx" --png "$work/alone.png" 2>&1)
status=$?
if [[ $status -ne 2 || "$out" != *yunbi-render* || -e "$work/alone.png" ]]; then
    echo "FAIL: render without the drawing program: exit $status, '$out'" >&2
    fail=1
fi
exit $fail
