# Cross build for i686 Windows with mingw-w64 (see mingw-common.cmake).
set(LUMORA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
