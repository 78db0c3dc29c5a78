#!/usr/bin/env bash
# Installs what is missing of both sets of scripts/install-deps.sh (run and
# test; the i386 architecture for wine32 only where 32-bit code runs), runs
# the lint pass (scripts/lint.sh: the layout, the layer rule, shellcheck,
# clang-tidy, the settings lists), builds everything with warnings as
# errors, and runs every test: the unit tests and
# the end-to-end tests of the real program, which start their own virtual X
# server; then the portable tests once more, built with the address and
# undefined-behaviour sanitizers, so that a stray pointer or an arithmetic
# overflow fails the run; when clang is there, the settings file fuzzer
# replays its seeds and fuzzes for about 60 s (LUMORA_FUZZ=0 skips that);
# then the Windows builds: the i686 product and its x86_64 twin cross-built,
# both files checked as files, and in each build its unit tests and the
# end-to-end tests of its lumora.scr run under wine (the i686 ones through
# wine32 in a 64-bit prefix; missing wine fails the run; on a machine that
# runs no 32-bit code they are skipped, and a line says so); then the arm64
# and armhf builds cross-built, their unit tests and their lumora drawing
# whole figures run under qemu (on amd64 machines); last the release:
# scripts/release.sh --check builds it twice and compares, then the zip, the
# packages and the setup program are checked, the setup program installed,
# run and uninstalled under wine.
# Exits non-zero when anything fails.
# LUMORA_SANITIZE=0 skips the sanitizer pass.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LUMORA_BUILD_DIR:-$root/build}
# Every build of the test command, the fuzzer's too, makes warnings errors.
export LUMORA_WERROR=ON
# Every wine prefix of the run, the release test's too, is a copy of one
# pristine prefix that shares its DLLs (scripts/wine-lib.sh).
export LUMORA_WINE_TEMPLATE=${LUMORA_WINE_TEMPLATE:-$(dirname "$build_dir")/build-wine-template}

bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/lint.sh"
bash "$root/scripts/build.sh"

(cd "$build_dir" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)

if [[ "${LUMORA_SANITIZE:-1}" != 0 ]]; then
  sanitize_dir=$build_dir-sanitize
  cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DLUMORA_BACKEND=none -DLUMORA_BUILD_BENCH=OFF -DLUMORA_WERROR=ON \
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

# The Windows builds, each with its unit tests and the end-to-end tests of
# lumora.scr under wine, registered with ctest in its build directory.
bash "$root/scripts/build-windows.sh"
# shellcheck source=scripts/wine-lib.sh
source "$root/scripts/wine-lib.sh"
parent=$(dirname "$build_dir")
# Both lumora.scr files checked as files: format, imports, resources.
bash "$root/tests/scr_check/check_scr.sh" "$parent/build-win-i686/lumora.scr" i686
bash "$root/tests/scr_check/check_scr.sh" "$parent/build-win-x86_64/lumora.scr" x86_64
for arch in x86_64 i686; do
  if [[ $arch == i686 ]] && ! why=$(i686_runs); then
    echo "test: SKIPPED the i686 runs under wine (its unit tests and end-to-end tests): $why"
    continue
  fi
  (cd "$parent/build-win-$arch" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)
done

# The ARM builds (arm64, and armhf for 32-bit ARM), each with its unit tests
# and the end-to-end test of its lumora under qemu, registered with ctest in
# its build directory.
if [[ $(dpkg --print-architecture 2>/dev/null || true) == amd64 ]]; then
  for arch in arm64 armhf; do
    bash "$root/scripts/build-arm64.sh" "$arch"
    (cd "$parent/build-$arch" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600)
  done
else
  echo "test: SKIPPED the ARM builds: this is no amd64 machine"
fi

# The release: built twice and compared, then its files checked and the
# setup program run under wine.
bash "$root/tests/release/release_test.sh" "$build_dir"
