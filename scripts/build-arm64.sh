#!/usr/bin/env bash
# Cross-builds Lumora for 64-bit ARM Linux (Raspberry Pi OS arm64, ARM
# laptops) with Debian's cross compiler and the arm64 multiarch packages of
# scripts/install-deps.sh's test set, into build-arm64/ in the repository,
# or beside LUMORA_BUILD_DIR when that is set: lumora, lumora-config and the
# unit tests, with qemu-aarch64 as the emulator ctest runs the test programs
# through. The programs run on the arm64 C library of the multiarch packages
# (/lib/ld-linux-aarch64.so.1), the one their other libraries come with: with
# -L /usr/aarch64-linux-gnu the cross compiler's loader would meet that
# library, from another build of the same version, and hang in the first
# pthread_create. The end-to-end test of its lumora on the native virtual X server
# takes screen_check from the Linux build (LUMORA_BUILD_DIR, default build/).
#
#   build-arm64.sh [arm64|armhf]   armhf builds the same for 32-bit ARM
#                                  Linux (ARMv7, Debian's armhf) into
#                                  build-armhf/, with qemu-arm
#
# LUMORA_JOBS sets the number of parallel compile jobs (Ninja's default
# otherwise); LUMORA_WERROR=ON or OFF sets the CMake option of that name, as
# in scripts/build.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
linux_build=${LUMORA_BUILD_DIR:-$root/build}
parent=$(dirname "$linux_build")

case ${1:-arm64} in
  arm64) arch=arm64 toolchain=linux-aarch64 triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  armhf) arch=armhf toolchain=linux-armhf triple=arm-linux-gnueabihf qemu=qemu-arm ;;
  *)
    echo "usage: build-arm64.sh [arm64|armhf]" >&2
    exit 2
    ;;
esac
for tool in "$triple-g++" "$qemu"; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-arm64: $tool not found (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

# Each only when its variable is set and not empty.
jobs=(${LUMORA_JOBS:+-j "$LUMORA_JOBS"})
options=(${LUMORA_WERROR:+"-DLUMORA_WERROR=$LUMORA_WERROR"})

dir=$parent/build-$arch
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/$toolchain.cmake" \
  -DLUMORA_BACKEND=linux -DLUMORA_BUILD_BENCH=OFF -DLUMORA_BUILD_TESTS=ON \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$qemu" \
  "-DLUMORA_E2E_TOOLS=$linux_build/tests/e2e" "${options[@]}"
cmake --build "$dir" "${jobs[@]}"
