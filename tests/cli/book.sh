#!/bin/bash
# yunbi-cli book: info, toc, cat, search and pack on a small book.
set -u
cli=$1
fail=0
check() {  # description, command output, expected substring
    if [[ "$2" != *"$3"* ]]; then
        echo "FAIL: $1: expected '$3' in:" >&2
        echo "$2" | head -20 >&2
        fail=1
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

iconv -f UTF-8 -t CP950 > "$work/t.pbx" <<'XML'
<?xml version="1.0" encoding="big5"?>
<book>
  <info><title>唐詩選</title><author>編者1</author></info>
  <contents><part title="卷一"><chapter title="五言">
    <article title="靜夜思" author="李白">
      <text>
床前明月光，<n>疑是</n>地上霜。
舉頭望明月，低頭思故鄉。
      </text>
      <notetext>疑：好像。</notetext>
    </article>
    <article title="春曉" author="孟浩然"><text>春眠不覺曉，處處聞啼鳥。</text></article>
  </chapter></part></contents>
</book>
XML

out=$("$cli" book info "$work/t.pbx")
check "info title" "$out" "唐詩選"
check "info author without digits" "$out" "作者：編者"$'\n'
check "info articles" "$out" "篇：2"

out=$("$cli" book toc "$work/t.pbx")
check "toc heading" "$out" "目錄"
check "toc article" "$out" "春曉  [0.0.1]"

out=$("$cli" book cat "$work/t.pbx" 0 0 0)
check "cat text" "$out" "床前明月光，疑是地上霜。"
check "cat second line" "$out" "舉頭望明月，低頭思故鄉。"
check "cat note" "$out" "[1] 疑：好像。"

out=$("$cli" book search "$work/t.pbx" 明月 --json)
check "search json" "$out" '"title":"靜夜思","count":2'
out=$("$cli" book search "$work/t.pbx" 明月 孟浩然)
check "search no hit" "$out" "對不起，沒有找到符合的作品。"

"$cli" book pack "$work/t.pbx" "$work/t.pbz" || { echo "FAIL: pack" >&2; fail=1; }
out=$("$cli" book cat "$work/t.pbz" --serial 1)
check "cat packed by serial" "$out" "春眠不覺曉"
out=$("$cli" book info "$work/t.pbz" --json)
check "packed info json" "$out" '"packed":true'

if "$cli" book pack "$work/missing.pbx" "$work/x.pbz" 2>/dev/null; then
    echo "FAIL: packing a missing file succeeded" >&2
    fail=1
fi
head -c 100 "$work/t.pbz" > "$work/cut.pbz"
if "$cli" book info "$work/cut.pbz" 2>/dev/null; then
    echo "FAIL: a truncated packed book was accepted" >&2
    fail=1
fi
exit $fail
