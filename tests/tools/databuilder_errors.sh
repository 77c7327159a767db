#!/bin/bash
# yb_databuilder names the file and line of every bad line in its input tables, and stops.
set -u
builder=$1
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The smallest inputs the builder accepts: empty dictionaries and Unihan files.
mkdir -p "$work/rime" "$work/unihan" "$work/out"
for dict in terra_pinyin.dict jyut6ping3.chars.dict jyut6ping3.words.dict cangjie5.dict; do
    printf -- '---\nname: x\n...\n' > "$work/rime/$dict.yaml"
done
: > "$work/rime/essay-cantonese.txt"
for f in Readings IRGSources DictionaryLikeData; do
    bzip2 -c < /dev/null > "$work/unihan/Unihan_$f.txt.bz2"
done
printf '# words\n' > "$work/words.tsv"

# run PINGSHUI FREQUENCY: the builder's stderr and exit status
run() {
    printf "$1" > "$work/pingshui.txt"
    printf "$2" > "$work/frequency.tsv"
    err=$("$builder" --pingshui "$work/pingshui.txt" --frequency "$work/frequency.tsv" \
        --word-frequency "$work/words.tsv" --rime "$work/rime" --unihan "$work/unihan" \
        --out "$work/out" 2>&1 >/dev/null)
    status=$?
}
expect_error() {  # description, expected file:line and message
    if [ "$status" -eq 0 ] || [[ "$err" != *"$2"* ]]; then
        echo "FAIL: $1: expected failure with '$2', got status $status: $err" >&2
        fail=1
    fi
}

run '# table\n一\t102\n丁\t26,x\n' '一\t5\n'
expect_error "bad sub-group" "$work/pingshui.txt:3: bad sub-group for 丁"
run '一\t102\n\n# note\nabc\t1\n' '一\t5\n'
expect_error "not a hanzi" "$work/pingshui.txt:4: not a Big5 hanzi: abc"
run '一\t116\n' '一\t5\n'
expect_error "sub-group out of range" "$work/pingshui.txt:1: bad sub-group for 一"
run '一\t102\n' '# counts\n一\t5\n乙\tmany\n'
expect_error "bad count" "$work/frequency.tsv:3: bad count for 乙"

printf 'U+4E00\tkMandarin\tyi1\nU+ZZ\tkMandarin\tx\n' | bzip2 -c > "$work/unihan/Unihan_Readings.txt.bz2"
run '一\t102\n' '一\t5\n'
expect_error "bad code point" "Unihan_Readings.txt.bz2:2: bad code point U+ZZ"
bzip2 -c < /dev/null > "$work/unihan/Unihan_Readings.txt.bz2"

run '一\t102\n' '一\t5\n'
if [ "$status" -ne 0 ]; then
    echo "FAIL: good tables: status $status: $err" >&2
    fail=1
fi
exit $fail
