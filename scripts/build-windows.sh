#!/usr/bin/env bash
# Cross-builds Lumora for Windows with mingw-w64 into two build directories:
# build-win-i686/ (the 32-bit product) and build-win-x86_64/ (its 64-bit
# twin, which is what runs the unit tests under wine64 here). Both sit in the
# repository, or beside LUMORA_BUILD_DIR when that is set. The i686 build
# makes the program only; the x86_64 build also makes the unit tests, with
# scripts/wine-run.sh as the emulator ctest runs them through.
# LUMORA_JOBS sets the number of parallel compile jobs (Ninja's default
# otherwise).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
parent=$(dirname "${LUMORA_BUILD_DIR:-$root/build}")

jobs=()
if [[ -n "${LUMORA_JOBS:-}" ]]; then
  jobs=(-j "$LUMORA_JOBS")
fi

for arch in i686 x86_64; do
  dir=$parent/build-win-$arch
  options=(-DLUMORA_BACKEND=win32 -DLUMORA_BUILD_BENCH=OFF)
  if [[ $arch == x86_64 ]]; then
    options+=(-DLUMORA_BUILD_TESTS=ON "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/scripts/wine-run.sh;$dir/wineprefix")
  else
    options+=(-DLUMORA_BUILD_TESTS=OFF)
  fi
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/mingw-$arch.cmake" "${options[@]}"
  cmake --build "$dir" "${jobs[@]}"
done
