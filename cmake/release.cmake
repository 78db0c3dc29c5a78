# The binaries of a release (scripts/release.sh): stripped, and the same bytes
# from the same sources wherever and whenever they are built. The compiler
# options are those of the tested builds, so the release draws what the tests
# checked; only the debug information goes.
option(LUMORA_RELEASE "Build stripped, reproducible binaries for a release" OFF)
if(LUMORA_RELEASE)
  # The source and build folders (a temporary folder of the release script)
  # never reach a binary, not even through __FILE__.
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=.>")
  add_link_options(-s)
  if(WIN32)
    # A PE header holds the link time unless told not to.
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()
