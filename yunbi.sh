#!/usr/bin/env bash
# 韻筆 — set-up, build, test and run in one place.
#
#   ./yunbi.sh run       install what is missing, build, start the program
#   ./yunbi.sh test      install, build with AddressSanitizer + UBSan (build-asan/) and
#                        run every test (ctest), the window's offscreen and every fuzz
#                        corpus replayed; "sanitize" is another name for it
#   ./yunbi.sh build     install and build only
#   ./yunbi.sh install [PREFIX]  build, then install into PREFIX (default /usr/local)
#   ./yunbi.sh package   build, then make the Debian package (build/packages/yunbi_*.deb)
#   ./yunbi.sh bench     build and run the benchmarks (build-bench/, the shipped build's
#                        flags), each printing its ratio to a named reference
#   ./yunbi.sh fuzz [SECONDS [TARGET]]  build the libFuzzer targets with clang (build-fuzz/),
#                        run each (or only TARGET) and merge what it found into fuzz/corpus/
#
# BUILD_DIR overrides the main build folder (default: build), TEST_BUILD_DIR the
# test build's (default: build-asan). Installing needs
# root or sudo and Debian's package network; nothing is installed twice.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"
BUILD_DIR="${BUILD_DIR:-build}"
TEST_BUILD_DIR="${TEST_BUILD_DIR:-build-asan}"
JOBS="${JOBS:-$(nproc)}"

# What each command needs from Debian: running and building the program, then
# what only the tests, the benchmarks or the fuzzers add.
RUNTIME_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-tools-dev libgl1-mesa-dev
  qt6-translations-l10n qt6-wayland
  libopencc-dev opencc
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-arphic-ukai fonts-arphic-uming
  libbz2-dev librsvg2-bin
  unicode-data rime-data-terra-pinyin rime-data-jyut6ping3 rime-data-cangjie5
)
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth desktop-file-utils appstream)
PACKAGE_PACKAGES=(dpkg-dev file)
BENCH_PACKAGES=(libbenchmark-dev libpugixml-dev xvfb xauth)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# install_packages PACKAGE... : installs those not yet installed (as root, or through sudo).
install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "yunbi.sh: installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake options...]
configure() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@"
  else
    cmake "$dir" "$@" >/dev/null
  fi
}

build() {
  local dir="$1"; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$JOBS"
}

run_tests() {
  local dir="$1"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS")
}

command="${1:-run}"
[ $# -gt 0 ] && shift
case "$command" in
  build)
    install_packages "${RUNTIME_PACKAGES[@]}"
    build "$BUILD_DIR" -DYUNBI_TESTS=OFF
    ;;
  install)
    install_packages "${RUNTIME_PACKAGES[@]}"
    build "$BUILD_DIR" -DYUNBI_TESTS=OFF
    prefix="${1:-/usr/local}"
    sudo=()
    mkdir -p "$prefix" 2>/dev/null || true
    [ -w "$prefix" ] || [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" cmake --install "$BUILD_DIR" --prefix "$prefix"
    # Let the desktop see the new program, its file types and its icon.
    command -v update-mime-database >/dev/null && "${sudo[@]}" update-mime-database "$prefix/share/mime" || true
    command -v update-desktop-database >/dev/null &&
      "${sudo[@]}" update-desktop-database -q "$prefix/share/applications" || true
    command -v gtk-update-icon-cache >/dev/null &&
      "${sudo[@]}" gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" || true
    echo "yunbi.sh: installed into $prefix ($prefix/bin/yunbi)"
    ;;
  package)
    install_packages "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    build "$BUILD_DIR" -DYUNBI_TESTS=OFF
    (cd "$BUILD_DIR" && cpack -B packages)
    ls "$BUILD_DIR"/packages/*.deb
    ;;
  test | sanitize)
    # One build serves every test: the core, yunbi-cli, the desktop program
    # (offscreen) and the replay of every fuzz corpus, all under AddressSanitizer
    # and UBSan, so a memory fault anywhere fails the run.
    install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build "$TEST_BUILD_DIR" -DYUNBI_TESTS=ON -DYUNBI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests "$TEST_BUILD_DIR"
    ;;
  bench)
    install_packages "${RUNTIME_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    # With the flags of the build that ships (./yunbi.sh build, the package): RelWithDebInfo.
    build build-bench -DYUNBI_BENCH=ON -DYUNBI_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # 唐詩三百首 repeated 1, 10 and 172 times (the last has 55,040 articles).
    bench/make_big_book.sh data/books/ts300.pbx build-bench/bench-data build-bench/bin/yunbi-cli \
      1 10 172
    for program in build-bench/bin/bench_*; do
      [ -x "$program" ] || continue
      echo "== $(basename "$program")"
      (cd build-bench/bin && "./$(basename "$program")" "$@")
    done
    # Whole processes: yunbi-cli against its --version run, the desktop program's start
    # against a bare Qt window.
    echo "== cli.sh"
    bench/cli.sh build-bench/bin build-bench/bench-data
    echo "== startup.sh"
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      # Without a display, under an X server as the program is used (the goal's measure),
      # then offscreen for comparison.
      echo "-- under Xvfb, 1366 x 768"
      xvfb-run -a -s "-screen 0 1366x768x24" bench/startup.sh build-bench/bin
      echo "-- offscreen"
    fi
    bench/startup.sh build-bench/bin
    ;;
  fuzz)
    install_packages "${RUNTIME_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    seconds="${1:-30}"
    only="${2:-}"
    CC=clang CXX=clang++ build build-fuzz -DYUNBI_FUZZ=ON -DYUNBI_TESTS=OFF -DYUNBI_GUI=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
    for program in build-fuzz/bin/fuzz_*; do
      [ -x "$program" ] || continue
      name="$(basename "$program")"
      short="${name#fuzz_}"
      [ -n "$only" ] && [ "$only" != "$short" ] && continue
      # New inputs gather in build-fuzz/corpus; those that add coverage are merged
      # into the committed corpus (fuzz/corpus/NAME), which every test run replays.
      work="build-fuzz/corpus/$name"
      mkdir -p "$work" "fuzz/corpus/$short" build-fuzz/crashes
      seeds=("fuzz/corpus/$short")
      [ -d "fuzz/seeds/$short" ] && seeds+=("fuzz/seeds/$short")
      echo "== $name for ${seconds}s"
      # Books and collections are far larger than libFuzzer's default input size.
      "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=1048576 \
        -artifact_prefix="build-fuzz/crashes/$short-" -print_final_stats=1 "$work" "${seeds[@]}"
      "$program" -merge=1 -rss_limit_mb=2048 -timeout=10 -max_len=1048576 \
        "fuzz/corpus/$short" "$work" >/dev/null 2>&1
    done
    ;;
  run)
    install_packages "${RUNTIME_PACKAGES[@]}"
    build "$BUILD_DIR" -DYUNBI_TESTS=OFF
    if [ -x "$BUILD_DIR/bin/yunbi" ]; then
      exec "$BUILD_DIR/bin/yunbi" "$@"
    else
      exec "$BUILD_DIR/bin/yunbi-cli" --help
    fi
    ;;
  help | -h | --help)
    sed -n '2,/^[^#]/p' "$0" | sed '/^[^#]/d; s/^# \{0,1\}//'
    ;;
  *)
    # The comment block at the top, without the "#!" line.
    sed -n '2,/^[^#]/p' "$0" | sed '/^[^#]/d; s/^# \{0,1\}//'
    exit 2
    ;;
esac
