#!/bin/bash
# yunbi-cli classify / rhyme / groups on the generated character database.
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

out=$("$cli" rhyme --system 0 --class 1 --group 1)
check "rhyme heading" "$out" "上平一東"
first=$(echo "$out" | sed -n 2p | cut -c1-30)
check "東 among the first characters" "$first" "東"

out=$("$cli" classify --system 4 月)
check "月 under 粵語九聲" "$out" "9 陽入 / -7"
out=$("$cli" classify --system ciyun 風)
check "風 under 詞韻" "$out" "平聲：東,冬"
out=$("$cli" classify 風)
for caption in 平水韻 詞韻 現代漢語 中華新韻 粵語九聲 粵語詞韻 粵語四聲; do
    check "all systems" "$out" "$caption"
done
out=$("$cli" classify --system 0 --json 東)
check "classify json" "$out" '"class":1,"class_name":"平","group":1,"group_name":"上平一東"'

out=$("$cli" groups --system 1)
check "Ci groups" "$out" "-5 入聲：合,洽"
out=$("$cli" groups --system cantonese4 --json)
check "groups json" "$out" '"name":"平聲卅三吳：'

"$cli" rhyme --system 9 --class 1 --group 1 2>/dev/null
[[ $? == 2 ]] || { echo "FAIL: unknown system accepted" >&2; fail=1; }
"$cli" rhyme --system 0 --class 5 --group 1 2>/dev/null
[[ $? == 2 ]] || { echo "FAIL: class 5 of 平水韻 accepted" >&2; fail=1; }
"$cli" classify 2>/dev/null
[[ $? == 2 ]] || { echo "FAIL: classify without text accepted" >&2; fail=1; }
exit $fail
