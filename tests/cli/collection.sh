#!/usr/bin/env bash
# yunbi-cli collection: create, add (checked against a small score book), list,
# show, export and delete.  $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "$0")/lib/quatrain_book.sh"
c="$dir/我的詩集.pfd"

"$cli" collection create "$c" --title '我的詩集' || fail "create"
printf '白日依山盡，黃河入海流。\n欲窮千里目，更上一層樓。\n' > "$dir/p1.txt"
printf '千山鳥飛絕，萬徑人蹤滅。\n孤舟蓑笠翁，獨釣寒江雪。\n' > "$dir/p2.txt"
n="$("$cli" collection add "$c" "$dir/p1.txt" "${book[@]}" --title 登鸛雀樓 --author 王之渙)"
[ "$n" = "1" ] || fail "add 1 gave '$n'"
n="$("$cli" collection add "$c" - "${book[@]}" --title 江雪 --author 柳宗元 < "$dir/p2.txt")"; rc=$?
[ "$n" = "2" ] || fail "add 2 gave '$n'"
[ $rc -eq 1 ] || fail "江雪 breaks the level rhyme of the score: exit $rc"

out="$("$cli" collection list "$c")" || fail "list"
grep -q '^我的詩集' <<<"$out" || fail "list title: $out"
grep -q '^1\. 王之渙 - 登鸛雀樓' <<<"$out" || fail "list entry 1: $out"
out="$("$cli" collection list "$c" --json)" || fail "list --json"
grep -q '"entry":2,"title":"江雪","author":"柳宗元","scoreid":' <<<"$out" || fail "json: $out"

out="$("$cli" collection show "$c" 1 "${book[@]}")" || fail "show"
grep -q '^標題《登鸛雀樓》$' <<<"$out" || fail "show header: $out"
grep -q '^白日依山盡，黃河入海流。$' <<<"$out" || fail "show text: $out"
grep -q '^用韻平水韻$' <<<"$out" || fail "show footer: $out"
out="$("$cli" collection show "$c" 2 --marks)" || fail "show --marks"
grep -q '韻' <<<"$(sed -n '4,$p' <<<"$out")" || fail "marks: $out"

"$cli" collection export "$c" "$dir/book.pbx" || fail "export pbx"
iconv -f big5 -t utf-8 "$dir/book.pbx" | grep -q '<chapter title="五絕">' || fail "pbx chapter"
"$cli" collection export "$c" "$dir/book.htm" || fail "export html"
grep -q 'toggle' "$dir/book.htm" || fail "html page"
out="$("$cli" collection export "$c" - --entry 2 --format bbcode)" || fail "bbcode"
grep -q '\[color=#FF0000\]\[u\]雪\[/u\]\[/color\]' <<<"$out" || fail "bbcode marks: $out"
"$cli" collection export "$c" "$dir/p.txt" --entry 1 --format gb || fail "gb"
iconv -f gbk -t utf-8 "$dir/p.txt" | grep -q '白日依山尽' || fail "gb text"

"$cli" collection delete "$c" 1 || fail "delete"
out="$("$cli" collection list "$c")"
grep -q '^1\.' <<<"$out" && fail "deleted entry still listed: $out"
"$cli" collection delete "$c" 1 2> "$dir/err" && fail "second delete succeeded"
grep -q '沒有第 1 篇作品' "$dir/err" || fail "missing entry message: $(cat "$dir/err")"
"$cli" collection add "$dir/none.pfd" "$dir/p1.txt" "${book[@]}" 2> "$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "missing collection: exit $rc"
grep -q '該詩集文件不存在' "$dir/err" || fail "missing message: $(cat "$dir/err")"
"$cli" collection bogus 2> /dev/null && fail "unknown sub-command accepted"
exit 0
