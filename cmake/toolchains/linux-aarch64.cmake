# Cross build for 64-bit ARM Linux (Raspberry Pi OS arm64, ARM laptops); see
# linux-common.cmake.
set(LUMORA_LINUX_ARCH aarch64)
set(LUMORA_LINUX_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
# Debian's name of the architecture, for the package.
set(LUMORA_DEBIAN_ARCH arm64)
