#!/bin/bash
# yunbi-cli check on the bundled score book: rules named in the text and the
# JSON, a 仄韻 絕句, a poem no score takes, and --strict for 鄰部通押.
# $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
fails=0
fail() { echo "FAIL: $*" >&2; fails=1; }
has() {  # description, output, expected substring
    [[ "$2" == *"$3"* ]] || fail "$1: expected '$3' in: $(echo "$2" | head -12)"
}
if [ ! -f "$(dirname "$cli")/score.pbz" ]; then
    echo "no bundled score book beside $cli: skipped"
    exit 0
fi

out="$(printf '日落風亦起，城頭鳥尾流。欲窮千里目，更上一層樓。\n' | "$cli" check -)"; rc=$?
[ $rc -eq 1 ] || fail "拗而不救: exit $rc"
has "拗而不救" "$out" "第1句第4字　拗而不救"
out="$(printf '日落風亦起，城頭花尾流。欲窮千里目，更上一層樓。\n' | "$cli" check --json -)"; rc=$?
[ $rc -eq 0 ] || fail "拗而能救: exit $rc"
has "拗而能救 in JSON" "$out" '"rule":"rescued","rule_name":"拗而能救"'

out="$(printf '千山鳥飛絕，萬徑人蹤滅。孤舟蓑笠翁，獨釣寒江雪。\n' | "$cli" check -)"
has "仄韻 絕句" "$out" "譜：五言絕句（仄韻，平起，首句入韻）"
has "仄韻 絕句 失粘" "$out" "失粘"

gushi=""
for _ in 1 2 3 4 5 6 7; do gushi+="白日依山盡，黃河入海流。欲窮千里目，更上一層樓。"; done
out="$(printf '%s\n' "$gushi" | "$cli" check -)"; rc=$?
[ $rc -eq 1 ] || fail "no fit: exit $rc"
has "no fit" "$out" "沒有相合的格律：本詩28句，每句5字。"
out="$(printf '%s\n' "$gushi" | "$cli" check --json -)"
has "no fit JSON" "$out" '"fits":false'

ci='日照澄州江霧開。淘金女伴滿江隈。美人首飾侯王引，盡是沙中浪底來。'
out="$(printf '%s\n' "$ci" | "$cli" check --score '浪淘沙(定格,劉禹錫)' --system ciyun -)"; rc=$?
[ $rc -eq 0 ] || fail "鄰部通押 is no fault by default: exit $rc"
has "鄰部通押" "$out" "鄰部通押"
printf '%s\n' "$ci" | "$cli" check --strict --score '浪淘沙(定格,劉禹錫)' --system ciyun - > /dev/null
rc=$?
[ $rc -eq 1 ] || fail "鄰部通押 is a fault with --strict: exit $rc"

[ $fails -eq 0 ] && echo ok
exit $fails
