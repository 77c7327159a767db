#!/usr/bin/env bash
# What every command says about itself and about wrong use: --help with every option and the
# exit codes, usage errors with exit 2, and the errors a user meets first.
# $1 = yunbi-cli, $2 = repository root.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 { print $1 }')
[ -n "$commands" ] || fail "no commands listed"
for command in $commands; do
  out="$("$cli" "$command" --help)"; rc=$?
  [ $rc -eq 0 ] || fail "$command --help: exit $rc"
  grep -q "^Usage: yunbi-cli $command" <<<"$out" || fail "$command --help: no usage line"
  grep -q 'Exit codes: 0' <<<"$out" || fail "$command --help: no exit codes"
  # Every option the command's source accepts is in its help.
  out2="$("$cli" help "$command")"
  [ "$out" = "$out2" ] || fail "help $command differs from $command --help"
done
options_of() { grep -ohE '"--[a-z-]+"' "$2"/src/cli/"$1" | tr -d '"' | sort -u; }
for pair in check:cli_check.cpp char:cli_char.cpp rhyme:cli_rhyme.cpp collection:cli_collection.cpp \
            book:cli_book.cpp; do
  command=${pair%%:*}
  help="$("$cli" "$command" --help)"
  for option in $(options_of "${pair#*:}" "$2"); do
    [ "$option" = --help ] && continue
    grep -qF -- "$option" <<<"$help" || fail "$command --help does not name $option"
  done
done

# Usage errors: exit 2 and a message on standard error, for every command.
printf '春眠不覺曉\n' > "$dir/p.txt"
usage_errors=(
  "check --bogus $dir/p.txt"
  "check --system nine $dir/p.txt"
  "check"
  "fit $dir/p.txt $dir/p.txt"
  "char"
  "char --pinyin-style 9 東"
  "classify"
  "rhyme --system 0 --class 1"
  "rhyme --system 0 --class 1 --group 99"
  "rhyme --system 0 --class 1 --group -1"
  "rhyme --system 1 --class 4 --group 3"
  "groups"
  "collection"
  "collection frobnicate $dir/c.pfd"
  "collection show $dir/c.pfd"
  "book"
  "book info"
  "book cat $dir/b.pbx 0 0"
  "book toc $dir/b.pbx --toc"
  "nosuchcommand"
)
for args in "${usage_errors[@]}"; do
  # shellcheck disable=SC2086
  "$cli" $args > "$dir/out" 2> "$dir/err"; rc=$?
  [ $rc -eq 2 ] || fail "'$args': exit $rc"
  [ -s "$dir/err" ] || fail "'$args': no message"
  [ -s "$dir/out" ] && fail "'$args': output on standard output"
done
"$cli" rhyme --system 0 --class 1 --group 99 2>&1 | grep -qF '沒有第 99 韻部' || fail "missing group message"

# A collection entry that does not exist is named as such.
"$cli" collection create "$dir/c.pfd" > /dev/null
"$cli" collection add "$dir/c.pfd" "$dir/p.txt" --score 五言絕句 > /dev/null
out="$("$cli" collection show "$dir/c.pfd" 9 2>&1)"; rc=$?
[ $rc -eq 2 ] && grep -qF '沒有第 9 篇作品' <<<"$out" || fail "show 9: exit $rc: $out"
grep -qF '不是韻筆' <<<"$out" && fail "show 9 says 'not a collection': $out"

# A foreign file given as a book: an error without its bytes.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01\x02\x03\x1b[31mred' > "$dir/picture.pbx"
out="$("$cli" book info "$dir/picture.pbx" 2>&1)"; rc=$?
[ $rc -eq 2 ] || fail "book info on a picture: exit $rc"
LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f]' <<<"$out" && fail "control bytes printed: $(od -c <<<"$out" | head)"
grep -qF 'PNG' <<<"$out" && fail "the file's bytes printed: $out"
grep -qF '檔案格式不合' <<<"$out" || fail "no format message: $out"

# book cat and render by title match as check --score does: prefix, tune title, other names.
iconv -f utf-8 -t big5 > "$dir/b.pbx" <<'XML'
<?xml version="1.0" encoding="big5"?>
<book>
  <info><title>詞選</title></info>
  <contents><part title="詞"><chapter title="小令">
    <article title="浣溪沙"><text>一曲新詞酒一杯</text></article>
    <article title="採桑子·書博山道中壁" author="辛棄疾"><text>少年不識愁滋味</text></article>
  </chapter></part></contents>
</book>
XML
out="$("$cli" book cat "$dir/b.pbx" --title 採桑子)"; rc=$?
[ $rc -eq 0 ] && grep -qF '少年不識愁滋味' <<<"$out" || fail "book cat --title prefix: $out"
"$cli" book cat "$dir/b.pbx" --title 無此篇 > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "book cat --title missing: exit $rc"
if grep -q '^  render' <<<"$("$cli" --help)"; then
  "$cli" render "$dir/b.pbx" --title 採桑子 --png "$dir/x.png" > /dev/null 2>&1 || fail "render --title prefix"
  "$cli" render "$dir/b.pbx" --title 無此篇 --png "$dir/y.png" > /dev/null 2>&1; rc=$?
  [ $rc -eq 2 ] && [ ! -e "$dir/y.png" ] || fail "render --title missing: exit $rc"
  "$cli" render "$dir/b.pbx" --cell x --png "$dir/y.png" > /dev/null 2>&1; rc=$?
  [ $rc -eq 2 ] || fail "render --cell x: exit $rc"
fi
exit $failed
