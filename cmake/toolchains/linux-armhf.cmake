# Cross build for 32-bit ARM Linux with hardware floating point (Raspberry Pi
# OS armhf); see linux-common.cmake.
set(LUMORA_LINUX_ARCH arm)
set(LUMORA_LINUX_TRIPLE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
# Debian's name of the architecture, for the package.
set(LUMORA_DEBIAN_ARCH armhf)
