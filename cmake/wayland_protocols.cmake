# The Wayland protocols' client code, made by wayland-scanner from the XML of
# Debian's wayland-protocols and plasma-wayland-protocols (nothing of the
# protocols is written by hand).
find_package(PkgConfig REQUIRED)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
# Only XML, found where the package puts it (its CMake package file would
# refuse a cross build for a 32-bit processor: the XML is the same).
find_path(PLASMA_WAYLAND_PROTOCOLS_DIR idle.xml
          PATHS /usr/share/plasma-wayland-protocols NO_CMAKE_FIND_ROOT_PATH)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR OR NOT PLASMA_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-scanner or wayland-protocols not found: "
                      "install libwayland-dev wayland-protocols plasma-wayland-protocols")
endif()
# The C code wayland-scanner makes.
enable_language(C)

# lumora_wayland_protocols(TARGET XML...): the client header and code of each
# protocol, compiled into TARGET, the headers on its include path
# (NAME-client-protocol.h for NAME.xml).
function(lumora_wayland_protocols target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-protocols)
  file(MAKE_DIRECTORY ${dir})
  foreach(xml ${ARGN})
    get_filename_component(protocol ${xml} NAME_WE)
    set(header ${dir}/${protocol}-client-protocol.h)
    set(code ${dir}/${protocol}-protocol.c)
    add_custom_command(OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${header} ${code})
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
