#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a user would meet:
# the installed programs find their data from their own place (also after the
# prefix is moved), the reader starts with its settings in the XDG folders,
# draws sharp at twice the scale, and the desktop, AppStream, MIME and
# completion files are valid.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build="$1"
source_dir="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix="$scratch/usr"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

for file in bin/yunbi-cli share/yunbi/YBCHAR.DAT share/yunbi/YBWORD.DAT share/yunbi/YBWIDX.DAT \
  share/yunbi/TS300.PBZ share/yunbi/score.pbz share/yunbi/Themes/night.ptx share/yunbi/help/index.html \
  share/applications/org.yunbi.Yunbi.desktop share/metainfo/org.yunbi.Yunbi.metainfo.xml \
  share/mime/packages/yunbi.xml share/man/man1/yunbi.1 share/man/man1/yunbi-cli.1 \
  share/bash-completion/completions/yunbi-cli share/icons/hicolor/scalable/apps/yunbi.svg; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
if command -v rsvg-convert >/dev/null; then
  for size in 16 32 48 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/yunbi.png" ] || fail "no ${size}px icon"
  done
fi

# yunbi-cli, run from elsewhere, finds the character data and the score book
# under its prefix, and still does after the prefix moved.
poem="$scratch/poem.txt"
printf '白日依山盡，黃河入海流。\n欲窮千里目，更上一層樓。\n' >"$poem"
check_installed() {
  local bin="$1" out status
  out="$(cd / && "$bin/yunbi-cli" check "$poem" 2>&1)"
  status=$?
  [ "$status" -eq 0 ] || fail "installed yunbi-cli check gave $status: $out"
  [[ "$out" == *五言絕句* ]] || fail "installed yunbi-cli check did not find the score: $out"
}
check_installed "$prefix/bin"
mv "$prefix" "$scratch/moved"
check_installed "$scratch/moved/bin"
mv "$scratch/moved" "$prefix"

if [ -x "$build/bin/yunbi" ]; then
  [ -x "$prefix/bin/yunbi" ] || fail "bin/yunbi is not installed"
  # Sound is a module the program loads from LIBDIR/yunbi on its first sound.
  [ -n "$(find "$prefix"/lib* -path '*/yunbi/libyunbi-sound.so' 2>/dev/null)" ] ||
    fail "the sound module is not installed in LIBDIR/yunbi"
  version="$("$prefix/bin/yunbi" --version)"
  [[ "$version" == "yunbi "[0-9]* ]] || fail "yunbi --version printed '$version'"
  # The reader opens the bundled book from the prefix and keeps the user's
  # files in the XDG folders, nothing beside the program.
  home="$scratch/home"
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
  # PNG width and height from the header.
  size_of() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4, $7 * 256 + $8}'; }
  # The same window at 100 % on an 800 x 600 screen and at 200 % on a
  # 1600 x 1200 one: the second is drawn with twice the pixels each way.
  for scale in 1 2; do
    shot="$scratch/shot$scale.png"
    screen="$scratch/screen$scale.json"
    printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": %d, "height": %d}]}\n' \
      $((800 * scale)) $((600 * scale)) >"$screen"
    QT_QPA_PLATFORM="offscreen:configfile=$screen" QT_SCALE_FACTOR=$scale \
      timeout 60 "$prefix/bin/yunbi" --screenshot="$shot" >"$scratch/run.log" 2>&1 ||
      fail "installed yunbi at scale $scale: $(cat "$scratch/run.log")"
    [ -s "$shot" ] || fail "no screenshot at scale $scale"
    if grep -q "TS300\|無法讀取" "$scratch/run.log"; then
      fail "the installed reader did not open its book: $(cat "$scratch/run.log")"
    fi
  done
  read -r w1 h1 <<<"$(size_of "$scratch/shot1.png")"
  read -r w2 h2 <<<"$(size_of "$scratch/shot2.png")"
  # (the window's frame margins count in screen pixels, hence a little slack)
  if ((w2 < 2 * w1 - 8 || w2 > 2 * w1 + 8 || h2 < 2 * h1 - 8 || h2 > 2 * h1 + 8)); then
    fail "at QT_SCALE_FACTOR=2 the window is drawn ${w2}x${h2}, not about twice ${w1}x${h1}"
  fi
  mkdir -p "$build/screenshots" && cp "$scratch/shot2.png" "$build/screenshots/reading-scale2.png"
  [ -d "$XDG_CONFIG_HOME/yunbi" ] || fail "the settings folder was not made"
  [ -d "$XDG_DATA_HOME/yunbi/Books" ] || fail "the user's book folder was not made"
  leftovers="$(ls "$prefix/bin")"
  [ "$leftovers" = "$(printf 'yunbi\nyunbi-cli')" ] || fail "files appeared beside the program: $leftovers"
  unset XDG_CONFIG_HOME XDG_DATA_HOME
fi

# The shell completion lists the installed commands and sub-commands.
completion="$(
  PATH="$prefix/bin:$PATH"
  # shellcheck source=/dev/null
  source "$prefix/share/bash-completion/completions/yunbi-cli"
  complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _yunbi_cli
    echo "${COMPREPLY[*]}"
  }
  complete_line yunbi-cli c
  complete_line yunbi-cli book ""
  complete_line yunbi-cli classify --system ci
  complete_line yunbi-cli check --s
)"
expected="$(printf 'char check classify collection\ninfo toc cat search pack\nciyun\n--score --simplified --strict --system')"
[ "$completion" = "$expected" ] || fail "completion gave:
$completion
expected:
$expected"

if command -v update-mime-database >/dev/null; then
  out="$(XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" 2>&1)"
  [ -z "$out" ] || fail "update-mime-database: $out"
  for type in book packed-book poems theme; do
    [ -f "$prefix/share/mime/application/x-yunbi-$type.xml" ] || fail "MIME type x-yunbi-$type missing"
  done
fi

validators=1
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.yunbi.Yunbi.desktop" ||
    fail "desktop-file-validate"
else
  validators=0
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.yunbi.Yunbi.metainfo.xml" ||
    fail "appstreamcli validate"
else
  validators=0
fi

[ "$failures" -eq 0 ] || exit 1
if [ "$validators" -eq 0 ]; then
  echo "desktop-file-validate or appstreamcli is missing (desktop-file-utils, appstream)"
  exit 77
fi
echo "install: all checks passed"
