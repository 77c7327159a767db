#!/usr/bin/env bash
# yunbi-cli check and fit on a small score book written here.
# $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$dir/score.xml" <<'EOF'
<?xml version="1.0" encoding="big5"?>
<book>
  <info><title>測試譜</title><scorebook>1</scorebook></info>
  <contents>
    <part title="詩"><chapter title="律">
      <article title="七律" uniqueid="0,0,56,1">
        <texttype>score</texttype>
        <text>
＋｜＋－＋｜○，＋－＋｜＋－○。
＋－＋｜＋－｜，＋｜＋－＋｜○。
＋｜＋－＋｜｜，＋－＋｜＋－○。
＋－＋｜＋－｜，＋｜＋－＋｜○。
        </text>
      </article>
      <article title="五絕" uniqueid="0,0,20,1">
        <texttype>score</texttype>
        <text>＋－－｜○，＋｜｜－○。
＋｜－－｜，＋－＋｜○。</text>
      </article>
    </chapter></part>
  </contents>
</book>
EOF
iconv -f utf-8 -t big5 "$dir/score.xml" > "$dir/score.pbx" || fail "iconv"
book=(--book "$dir/score.pbx")

printf '風急天高猿嘯哀，渚清沙白鳥飛迴。\n無邊落木蕭蕭下，不盡長江滾滾來。\n萬里悲秋常作客，百年多病獨登臺。\n艱難苦恨繁霜鬢，潦倒新停濁酒杯。\n' > "$dir/dengao.txt"
sed 's/臺/東/' "$dir/dengao.txt" > "$dir/wrong.txt"

out="$("$cli" check "${book[@]}" "$dir/dengao.txt")"; rc=$?
[ $rc -eq 0 ] || fail "clean poem: exit $rc"
grep -q '譜：七律' <<<"$out" || fail "clean poem: score title missing: $out"

out="$("$cli" check "${book[@]}" --json - < "$dir/wrong.txt")"; rc=$?
[ $rc -eq 1 ] || fail "wrong rhyme: exit $rc"
grep -q '"char":"東","glyph":"○","symbol":20,"status":6,"status_name":"wrong_rhyme"' <<<"$out" \
  || fail "wrong rhyme cell not reported: $out"
grep -q '"rhymes":\[\[0,0\],\[1,11\]' <<<"$out" || fail "rhyme vote: $out"

out="$("$cli" check "${book[@]}" --score 五 --system 0 "$dir/dengao.txt")"; rc=$?
grep -q '譜：五絕' <<<"$out" || fail "--score picks by title: $out"

out="$("$cli" fit "${book[@]}" --json "$dir/dengao.txt")"; rc=$?
[ $rc -eq 0 ] || fail "fit: exit $rc"
grep -q '^\[{"score":{"title":"七律"' <<<"$out" || fail "fit order: $out"

for bad in "--bogus" "--system nine $dir/dengao.txt" "$dir/missing.txt" "--score 無此譜 $dir/dengao.txt"; do
  # shellcheck disable=SC2086
  "$cli" check "${book[@]}" $bad > /dev/null 2> "$dir/err"; rc=$?
  [ $rc -eq 2 ] || fail "'$bad': exit $rc"
  [ -s "$dir/err" ] || fail "'$bad': no message"
done
echo abc | "$cli" check "${book[@]}" - > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "text without hanzi: exit $rc"
head -c 3000 /dev/urandom > "$dir/noise.txt"
"$cli" check "${book[@]}" "$dir/noise.txt" > /dev/null 2>&1; rc=$?
[ $rc -le 2 ] || fail "noise: exit $rc"
echo ok
