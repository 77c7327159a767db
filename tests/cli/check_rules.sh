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

# Level and oblique rhymes of one 部 under one rhyme (平仄通叶), three of each:
# one group, so no tie between the tone classes.
jqz='記得去年，煙暖杏園花正發，雪飄香。江草綠，柳絲長。
鈿車纖手捲簾望。眉學春山樣。鳳釵低裊翠鬟上。落梅妝。'
for system in ciyun pingshui; do
    out="$(printf '%s\n' "$jqz" | "$cli" check --score '酒泉子(格十五,牛嶠)' --system $system -)"
    rc=$?
    [ $rc -eq 0 ] || fail "酒泉子 平仄通叶 under $system: exit $rc: $(echo "$out" | tail -6)"
    [[ "$out" != *"韻腳相持"* ]] || fail "酒泉子 平仄通叶 under $system: a tie"
done

# Two rhymes tied between 部 next to each other (來 in 咍, 回 in 灰): whichever
# wins, the other is 鄰部通押; with --strict the tie is a fault.
fny='萬枝香雪開已遍。細雨雙燕。鈿蟬箏，金雀扇。畫梁相見。雁門消息不歸來。又飛回。'
out="$(printf '%s\n' "$fny" | "$cli" check --score '蕃女怨(定格' --system ciyun -)"; rc=$?
[ $rc -eq 0 ] || fail "tie between 鄰部: exit $rc: $(echo "$out" | tail -6)"
has "tie between 鄰部" "$out" "鄰部通押"
out="$(printf '%s\n' "$fny" | "$cli" check --strict --score '蕃女怨(定格' --system ciyun -)"
has "tie between 鄰部 with --strict" "$out" "韻腳相持"

# A repeated rhyme (疊韻) of a rhyme in the next 部 is 鄰部通押 like the rhyme it
# repeats, and a fault like it with --strict.
pql='金蹙花毬小，真珠繡帶垂。繡帶垂。幾回衝蠟燭，千度入香懷。上客終須醉，觥盂且亂排。'
out="$(printf '%s\n' "$pql" | "$cli" check --score '拋毬樂(格二,皇甫松)' --system ciyun -)"; rc=$?
[ $rc -eq 0 ] || fail "疊韻 of a 鄰部 rhyme: exit $rc: $(echo "$out" | tail -6)"
has "疊韻 of a 鄰部 rhyme" "$out" "第3句第3字　鄰部通押"
printf '%s\n' "$pql" | "$cli" check --strict --score '拋毬樂(格二,皇甫松)' --system ciyun - > /dev/null
rc=$?
[ $rc -eq 1 ] || fail "疊韻 of a 鄰部 rhyme with --strict: exit $rc"

# A 多音 character whose word has the reading its place wants is not doubtful.
out="$(printf '國破山河在，城春草木深。感時花濺淚，恨別鳥驚心。烽火連三月，家書抵萬金。白頭搔更短，渾欲不勝簪。\n' | "$cli" check -)"
has "依詞定讀" "$out" "第8句第4字　依詞定讀：「勝」在「不勝」讀sing1，是平聲，合本位。"

# Both stanzas of a 重頭 tune on the one-stanza score, one character missing:
# the score is doubled and the gap stays in its line.
jcz='十年生死兩茫茫，不思量，自難忘。千里孤，無處話淒涼。縱使相逢應不識，塵滿面，鬢如霜。
夜來幽夢忽還鄉，小軒窗，正梳妝。相顧無言，惟有淚千行。料得年年腸斷處，明月夜，短松岡。'
out="$(printf '%s\n' "$jcz" | "$cli" check --score '江城子(格三,蘇軾,重頭)' -)"; rc=$?
[ $rc -eq 1 ] || fail "江城子 with a character missing: exit $rc"
has "江城子 doubled" "$out" "未填之字：1"
[[ "$out" != *"不合之處"* ]] || fail "江城子 doubled: cells shifted: $(echo "$out" | tail -8)"

[ $fails -eq 0 ] && echo ok
exit $fails
