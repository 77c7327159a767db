#!/usr/bin/env bash
# Makes the large books of the book benchmarks from 唐詩三百首: its <contents> repeated COPIES
# times (172 copies of its 320 articles give the 55,040-article book), written as
# OUT/ts300xCOPIES.pbx and packed by yunbi-cli as OUT/ts300xCOPIES.pbz.  An up-to-date book
# is left as it is.
#
#   bench/make_big_book.sh SOURCE.pbx OUT YUNBI_CLI COPIES...
set -euo pipefail

if [ $# -lt 4 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
source_book="$1"
out="$2"
cli="$3"
shift 3
mkdir -p "$out"

# The lines that open and close the contents, each holding the tag alone.
export LC_ALL=C
open_line="$(grep -n -m1 '^[[:space:]]*<contents>[[:space:]]*$' "$source_book" | cut -d: -f1)"
close_line="$(grep -n '^[[:space:]]*</contents>[[:space:]]*$' "$source_book" | tail -n1 | cut -d: -f1)"
if [ -z "$open_line" ] || [ -z "$close_line" ] || [ "$close_line" -le "$open_line" ]; then
  echo "make_big_book.sh: no <contents> ... </contents> lines in $source_book" >&2
  exit 1
fi

for copies in "$@"; do
  xml="$out/ts300x$copies.pbx"
  packed="$out/ts300x$copies.pbz"
  if [ "$xml" -nt "$source_book" ] && [ "$packed" -nt "$xml" ] && [ "$packed" -nt "$cli" ]; then
    continue
  fi
  {
    head -n "$open_line" "$source_book"
    body="$(sed -n "$((open_line + 1)),$((close_line - 1))p" "$source_book")"
    for ((i = 0; i < copies; ++i)); do printf '%s\n' "$body"; done
    tail -n "+$close_line" "$source_book"
  } > "$xml.tmp"
  mv "$xml.tmp" "$xml"
  "$cli" book pack "$xml" "$packed.tmp.pbz"
  mv "$packed.tmp.pbz" "$packed"
  echo "make_big_book.sh: $xml ($(stat -c %s "$xml") bytes), $packed ($(stat -c %s "$packed") bytes)"
done
