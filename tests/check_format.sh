#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/, bench/ or fuzz/ is not as the
# repository's .clang-format lays it out.  Pinned to clang-format 14: another
# version lays some code out differently, so the check is skipped there.
#
#   check_format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
format="$1"
root="$2"
version="$("$format" --version)"
if [[ "$version" != *"clang-format version 14."* ]]; then
  echo "format: skipped, needs clang-format 14 (found: $version)"
  exit 77
fi
cd "$root"
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 "$format" --dry-run -Werror
