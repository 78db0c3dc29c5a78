# Cross build for x86_64 Windows with mingw-w64 (see mingw-common.cmake).
set(LUMORA_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
