#!/usr/bin/env bash
# Real input for check, char, classify and collection add: headings, simplified text, variant
# forms, characters without a Big5 form, faults of every kind.  Uses the score book and the
# character database beside yunbi-cli.
# $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

dengao='風急天高猿嘯哀，渚清沙白鳥飛迴。
無邊落木蕭蕭下，不盡長江滾滾來。
萬里悲秋常作客，百年多病獨登臺。
艱難苦恨繁霜鬢，潦倒新停濁酒杯。'
simplified='风急天高猿啸哀，渚清沙白鸟飞回。
无边落木萧萧下，不尽长江滚滚来。
万里悲秋常作客，百年多病独登台。
艰难苦恨繁霜鬓，潦倒新停浊酒杯。'
shuidiao='明月幾時有？把酒問青天。不知天上宮闕，今夕是何年。我欲乘風歸去，又恐瓊樓玉宇，高處不勝寒。起舞弄清影，何似在人間。
轉朱閣，低綺戶，照無眠。不應有恨，何事長向別時圓？人有悲歡離合，月有陰晴圓缺，此事古難全。但願人長久，千里共嬋娟。'
chounuer='少年不識愁滋味，愛上層樓。愛上層樓，為賦新詞強說愁。
而今識盡愁滋味，欲說還休。欲說還休，卻道天涼好個秋。'

# Each case: name | text | extra options | exit code | lines the output (stdout and stderr)
# must hold, separated by ";".
cases=(
  "title line|登高
$dengao||0|題：登高;譜：七言律詩;全部合律。"
  "《title》 author|《登高》 杜甫

$dengao||0|題：登高　作者：杜甫;譜：七言律詩"
  "title and author lines|登高
唐·杜甫
$dengao||0|作者：杜甫;全部合律。"
  "tune·title line picks the tune|水調歌頭·明月幾時有
$shuidiao||0|題：水調歌頭·明月幾時有;譜：水調歌頭"
  "another name in the heading picks the tune|醜奴兒·書博山道中壁
$chounuer||0|譜：采桑子"
  "another name in --score|$chounuer|--score 醜奴兒|0|譜：采桑子"
  "simplified text|$simplified||0|註：已由簡體轉為繁體。;風急天高猿嘯哀;全部合律。"
  "simplified on request|$dengao|--simplified|0|全部合律。"
  "variant forms|爲君一曲眞，千里月明中。||1|註：異體字已改為標準字：爲→為、眞→真。;沒有相合的格律"
  "no Big5 form|春眠不覺曉，處處聞啼𠀋。||2|第1行第11字「𠀋」(U+2000B) 沒有 Big5 字形"
  "unfilled cells are faults|$(head -n 3 <<<"$dengao")|--score 七言律詩（仄起，首句入韻）|1|未填之字：14"
  "extra characters are faults|$dengao
春眠不覺曉|--score 七言律詩（仄起，首句入韻）|1|多出之字：5"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -d '' name text options code expected <<<"$entry"
  expected="${expected%$'\n'}"
  printf '%s\n' "$text" > "$dir/poem.txt"
  # shellcheck disable=SC2086
  out="$("$cli" check $options "$dir/poem.txt" 2>&1)"; rc=$?
  [ "$rc" -eq "$code" ] || fail "$name: exit $rc, not $code: $out"
  IFS=';' read -r -a wants <<<"$expected"
  for want in "${wants[@]}"; do
    grep -qF -- "$want" <<<"$out" || fail "$name: no '$want' in: $out"
  done
  grep -qF '全部合律。' <<<"$out" && [ "$code" -ne 0 ] && fail "$name: clean verdict with faults: $out"
done

# Not UTF-8: said so, exit 2.
printf '%s\n' "$dengao" | iconv -f utf-8 -t big5 > "$dir/big5.txt"
out="$("$cli" check "$dir/big5.txt" 2>&1)"; rc=$?
[ $rc -eq 2 ] && grep -qF '不是 UTF-8 文字' <<<"$out" || fail "Big5 file: exit $rc: $out"

# Many files and standard input in one run: one verdict each, JSON Lines, the worst exit.
printf '%s\n' "$dengao" > "$dir/a.txt"
printf '%s\n' "$(sed 's/臺/東/' <<<"$dengao")" > "$dir/b.txt"
out="$(printf '登高\n%s\n' "$dengao" | "$cli" check --json "$dir/a.txt" - "$dir/b.txt")"; rc=$?
[ $rc -eq 1 ] || fail "many files: exit $rc"
[ "$(wc -l <<<"$out")" -eq 3 ] || fail "many files: not three JSON lines: $out"
sed -n 2p <<<"$out" | grep -qF '"file":"-","heading":{"title":"登高"' || fail "stdin verdict: $out"
sed -n 3p <<<"$out" | grep -qF '"faults":1' || fail "third verdict: $out"
out="$("$cli" check "$dir/a.txt" "$dir/missing.txt" "$dir/b.txt" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "a missing file among others: exit $rc"
[ "$(grep -c '^譜：' <<<"$out")" -eq 2 ] || fail "the other files are still checked: $out"
out="$("$cli" check --json "$dir/a.txt" "$dir/missing.txt" 2>/dev/null)"
sed -n 2p <<<"$out" | grep -qF '{"file":"'"$dir"'/missing.txt","error":' ||
  fail "a JSON line for the missing file: $out"
"$cli" check - - < "$dir/a.txt" > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "standard input twice: exit $rc"

# char and classify look simplified and variant forms up under their Big5 forms; a character
# without one is an error, not silence.
out="$("$cli" char --no-words 风爲)"; rc=$?
[ $rc -eq 0 ] && grep -qF '風' <<<"$out" && grep -qF '為' <<<"$out" || fail "char 风爲: $out"
out="$("$cli" classify --system 0 衆)"; rc=$?
[ $rc -eq 0 ] && grep -qF '眾' <<<"$out" || fail "classify 衆: $out"
for command in char classify; do
  out="$("$cli" $command 𠀋 2>&1)"; rc=$?
  [ $rc -eq 2 ] && grep -qF 'U+2000B' <<<"$out" || fail "$command 𠀋: exit $rc: $out"
done

# collection add stores normalised titles and authors, and takes them from a heading.
c="$dir/c.pfd"
"$cli" collection create "$c" --title 詩集 || fail "create"
printf '%s\n' "$simplified" > "$dir/s.txt"
"$cli" collection add "$c" "$dir/s.txt" --title 登高体 --author 杜甫 > /dev/null || fail "add simplified"
printf '《登高》 杜甫\n%s\n' "$dengao" > "$dir/h.txt"
"$cli" collection add "$c" "$dir/h.txt" > /dev/null || fail "add with a heading"
out="$("$cli" collection list "$c")"
grep -qF '1. 杜甫 - 登高體' <<<"$out" || fail "simplified title stored: $out"
grep -qF '2. 杜甫 - 登高' <<<"$out" || fail "heading gives title and author: $out"
grep -qF '?' <<<"$out" && fail "a character was replaced by ?: $out"
"$cli" collection add "$c" "$dir/s.txt" --title '登𠀋' > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "title without a Big5 form: exit $rc"
exit $failed
