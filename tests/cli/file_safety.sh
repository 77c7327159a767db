#!/usr/bin/env bash
# yunbi-cli keeps the user's files: no silent replacing, no output over its own
# input, no lost poems when adds run at once, failed writes reported and the old
# file left whole, and one verdict for bad poem input.
# $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "$0")/lib/quatrain_book.sh"
printf '白日依山盡，黃河入海流。\n欲窮千里目，更上一層樓。\n' > "$dir/poem.txt"
c="$dir/c.pfd"
"$cli" collection create "$c" --title 集 || fail "create"
# add exits 1 when the poem breaks its score, 2 on errors.
"$cli" collection add "$c" "$dir/poem.txt" "${book[@]}" > /dev/null; [ $? -le 1 ] || fail "add"

# create keeps what is there: a collection, a book, a read-only file.
printf 'mine' > "$dir/ro.pfd"; chmod 444 "$dir/ro.pfd"
cp "$c" "$dir/full.pfd"; cp "$dir/score.pbx" "$dir/book.pbx"
for f in "$dir/full.pfd" "$dir/book.pbx" "$dir/ro.pfd"; do
    before="$(md5sum < "$f")"
    "$cli" collection create "$f" 2> "$dir/err" && fail "create replaced $f"
    [ "$(md5sum < "$f")" = "$before" ] || fail "create changed $f"
    grep -q -- '--force' "$dir/err" || fail "no hint at --force: $(cat "$dir/err")"
done
cp "$dir/score.pbx" "$dir/spare.pbx"
"$cli" collection create "$dir/spare.pbx" --force --title 新 || fail "create --force"
"$cli" collection list "$dir/spare.pbx" | grep -q '^新' || fail "forced collection"
"$cli" collection create "$dir/ro.pfd" --force 2> /dev/null && fail "--force replaced a read-only file"

# An output that is its own input is refused, through a link too.
before="$(md5sum < "$c")"
"$cli" collection export "$c" "$c" 2> /dev/null && fail "export over its collection"
ln -s "$c" "$dir/link.pfd"
"$cli" collection export "$c" "$dir/link.pfd" 2> /dev/null && fail "export over a link to it"
"$cli" collection export "$c" "$c" --entry 1 --format text 2> /dev/null && fail "entry over it"
[ "$(md5sum < "$c")" = "$before" ] || fail "export changed its collection"
before="$(md5sum < "$dir/full.pfd")"
"$cli" collection export "$c" "$dir/full.pfd" 2> /dev/null && fail "export over another collection"
[ "$(md5sum < "$dir/full.pfd")" = "$before" ] || fail "export replaced another collection"
"$cli" collection export "$c" "$dir/full.pfd" --force || fail "export --force"
before="$(md5sum < "$dir/score.pbx")"
"$cli" book pack "$dir/score.pbx" "$dir/score.pbx" 2> /dev/null && fail "pack over its book"
[ "$(md5sum < "$dir/score.pbx")" = "$before" ] || fail "pack changed its book"

# Ten adds at once keep ten poems.
"$cli" collection create "$dir/many.pfd" || fail "create many"
pids=()
for i in 0 1 2 3 4 5 6 7 8 9; do
    "$cli" collection add "$dir/many.pfd" "$dir/poem.txt" "${book[@]}" --title "詩$i" > /dev/null &
    pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; [ $? -le 1 ] || fail "a parallel add failed"; done
n="$("$cli" collection list "$dir/many.pfd" | grep -c '^[0-9]*\. ')"
[ "$n" = "10" ] || fail "parallel adds kept $n poems of 10"

# Failed writes are errors: a device, a full standard output, a file-size
# limit in the middle of writing (as a full disk).  The old file stays whole.
"$cli" collection export "$c" /dev/full --entry 1 --format bbcode 2> /dev/null &&
    fail "bbcode to /dev/full exited 0"
"$cli" collection list "$c" > /dev/full 2> /dev/null && fail "list to a full output exited 0"
"$cli" collection export "$c" - --entry 1 > /dev/full 2> /dev/null && fail "export - to a full output"
"$cli" collection export "$c" "$dir/old.txt" --entry 1 --format bbcode || fail "bbcode"
printf 'old export' > "$dir/old.txt"
(trap '' XFSZ; ulimit -f 0; "$cli" collection export "$c" "$dir/old.txt" --entry 1 --format bbcode) \
    2> /dev/null && fail "bbcode export past the file-size limit exited 0"
[ "$(cat "$dir/old.txt")" = "old export" ] || fail "a failed export damaged the old file"

# A collection cut by one byte still lists and exports the poems before the
# cut; the damage is reported (exit 1) and no add is written over it.
head -c "$(( $(stat -c %s "$dir/many.pfd") - 1 ))" "$dir/many.pfd" > "$dir/cut.pfd"
out="$("$cli" collection list "$dir/cut.pfd" 2> "$dir/err")"; rc=$?
[ $rc -eq 1 ] || fail "list of a cut collection: exit $rc"
[ "$(grep -c '^[0-9]*\. ' <<<"$out")" = "9" ] || fail "cut collection lists: $out"
grep -q '損壞' "$dir/err" || fail "no damage reported: $(cat "$dir/err")"
"$cli" collection show "$dir/cut.pfd" 9 > /dev/null || fail "show before the cut"
"$cli" collection export "$dir/cut.pfd" "$dir/cut.pbx" 2> /dev/null; rc=$?
[ $rc -eq 1 ] && [ -s "$dir/cut.pbx" ] || fail "export of a cut collection: exit $rc"
before="$(md5sum < "$dir/cut.pfd")"
"$cli" collection add "$dir/cut.pfd" "$dir/poem.txt" "${book[@]}" > /dev/null 2>&1 && fail "add into a cut collection"
[ "$(md5sum < "$dir/cut.pfd")" = "$before" ] || fail "add changed a cut collection"

# One verdict for poem input: check and add refuse the same inputs.
mkdir "$dir/folder"
: > "$dir/empty.txt"
printf '\xff\xfe\x7d\x76\xe5\x65' > "$dir/utf16.txt"
printf '白日\000依山盡' > "$dir/nul.txt"
printf 'hello\n' > "$dir/latin.txt"
"$cli" collection list "$c" --json > "$dir/before.json"
for input in "$dir/folder" "$dir/empty.txt" "$dir/utf16.txt" "$dir/nul.txt" "$dir/latin.txt"; do
    "$cli" check "${book[@]}" "$input" > /dev/null 2> "$dir/check.err"; rc=$?
    [ $rc -eq 2 ] || fail "check $input: exit $rc"
    "$cli" collection add "$c" "$input" "${book[@]}" > /dev/null 2> "$dir/add.err"; rc=$?
    [ $rc -eq 2 ] || fail "add $input: exit $rc"
    [ "$(sed 's/^yunbi-cli [a-z]*：//' "$dir/check.err")" = "$(sed 's/^yunbi-cli [a-z]*：//' "$dir/add.err")" ] ||
        fail "check and add differ on $input: $(cat "$dir/check.err" "$dir/add.err")"
done
"$cli" collection add "$c" - "${book[@]}" < /dev/null > /dev/null 2>&1 && fail "add of empty stdin"
"$cli" collection list "$c" --json | cmp -s - "$dir/before.json" || fail "a refused add changed the collection"
exit 0
