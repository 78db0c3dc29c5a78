# Shared part of the cross builds for Linux on other processors, with Debian's
# cross compilers and the multiarch packages of the target architecture
# (qt6-base-dev:arm64 and the like, installed beside the build machine's).
# The including file sets LUMORA_LINUX_ARCH (the processor) and
# LUMORA_LINUX_TRIPLE (Debian's multiarch triple) first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${LUMORA_LINUX_ARCH})

set(CMAKE_C_COMPILER ${LUMORA_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LUMORA_LINUX_TRIPLE}-g++)
# Multiarch libraries live under /usr/lib/TRIPLE of the build machine itself;
# the compiler's own runtime under /usr/TRIPLE.
set(CMAKE_LIBRARY_ARCHITECTURE ${LUMORA_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${LUMORA_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkgconf's wrapper for the target reads the target's .pc files only.
set(PKG_CONFIG_EXECUTABLE ${LUMORA_LINUX_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config of the target")
# Qt's tools (moc and the others) run on the build machine: the host's Qt.
set(QT_HOST_PATH /usr CACHE PATH "Qt of the build machine")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake
    CACHE PATH "CMake packages of the build machine's Qt")
