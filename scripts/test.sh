#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and
# the end-to-end tests of the real program, which start their own virtual X
# server; then the portable tests once more, built with the address and
# undefined-behaviour sanitizers, so that a stray pointer or an arithmetic
# overflow fails the run; when clang is there, the settings file fuzzer
# replays its seeds and fuzzes for about 60 s (LUMORA_FUZZ=0 skips that);
# last the Windows build: both targets cross-built, the tests of the x86_64
# one run under wine64 (missing wine fails the run),
# and its lumora.scr end to end.
# Exits non-zero when anything fails.
# LUMORA_SANITIZE=0 skips the sanitizer pass.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

(cd "$build_dir" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)

if [[ "${LUMORA_SANITIZE:-1}" != 0 ]]; then
  sanitize_dir=$build_dir-sanitize
  cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DLUMORA_BACKEND=none -DLUMORA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake --build "$sanitize_dir"
  # The settings tests drop to another user in child processes and run the
  # file system out of space on purpose; leak reports from those children
  # are noise.
  (cd "$sanitize_dir" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)
fi

if [[ "${LUMORA_FUZZ:-1}" != 0 ]] && command -v clang++ >/dev/null 2>&1; then
  bash "$root/scripts/fuzz.sh"
fi

# The Windows build: i686 (the product) is only built, the x86_64 twin runs
# the tests under wine64.
bash "$root/scripts/build-windows.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"
win_dir=$(dirname "$build_dir")/build-win-x86_64
# Both lumora.scr files checked as files: format, imports, resources.
bash "$root/tests/scr_check/check_scr.sh" "$(dirname "$build_dir")/build-win-i686/lumora.scr" i686
bash "$root/tests/scr_check/check_scr.sh" "$win_dir/lumora.scr" x86_64
wine_start "$win_dir/wineprefix"
trap wine_stop EXIT
(cd "$win_dir" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)

# The x86_64 lumora.scr end to end under wine64 on a virtual X server, its
# screens checked with the Linux build's screen checker. It reuses the unit
# tests' wine prefix, which saves setting up another one.
LUMORA_WINE_E2E_PREFIX=$win_dir/wineprefix \
  bash "$root/tests/wine_e2e/run_all.sh" "$win_dir/lumora.scr" "$build_dir/tests/e2e" \
  "$win_dir/tests/wine_e2e"
