#!/usr/bin/env bash
# Cross-builds Lumora for Windows with mingw-w64 into two build directories:
# build-win-i686/ (the 32-bit product) and build-win-x86_64/ (its 64-bit
# twin). Both sit in the repository, or beside LUMORA_BUILD_DIR when that is
# set. Each makes the program, its unit tests and the helpers of the
# end-to-end tests under wine, with scripts/wine-run.sh as the emulator ctest
# runs them through in the build's own wine prefix (build-win-*/wineprefix,
# a copy of the pristine prefix build-wine-template/ beside them whose
# files wine only reads are shared: see scripts/wine-lib.sh);
# the end-to-end tests take screen_check and window_close from the Linux
# build (LUMORA_BUILD_DIR, default build/).
# LUMORA_JOBS sets the number of parallel compile jobs (Ninja's default
# otherwise); LUMORA_WERROR=ON or OFF sets the CMake option of that name
# (warnings as errors) for both directories.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${LUMORA_BUILD_DIR:-$root/build}
parent=$(dirname "$linux_build")

# Each only when its variable is set and not empty.
jobs=(${LUMORA_JOBS:+-j "$LUMORA_JOBS"})
options=(${LUMORA_WERROR:+"-DLUMORA_WERROR=$LUMORA_WERROR"})

for arch in i686 x86_64; do
  dir=$parent/build-win-$arch
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/mingw-$arch.cmake" \
    -DLUMORA_BACKEND=win32 -DLUMORA_BUILD_BENCH=OFF -DLUMORA_BUILD_TESTS=ON \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/scripts/wine-run.sh;$arch;$dir/wineprefix" \
    "-DLUMORA_WINE_PREFIX=$dir/wineprefix" "-DLUMORA_WINE_TEMPLATE=$parent/build-wine-template" \
    "-DLUMORA_E2E_TOOLS=$linux_build/tests/e2e" \
    "${options[@]}"
  cmake --build "$dir" "${jobs[@]}"
done
