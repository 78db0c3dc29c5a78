# The program's version, from project(VERSION) and nowhere else: a header for
# the code (lumora_version.h: the --version text, the help window's label)
# and, for Windows, the version resource and the manifest of lumora.scr.
# Windows versions have four numbers; missing ones are 0.
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    set(LUMORA_VERSION_${part} 0)
  else()
    set(LUMORA_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(LUMORA_VERSION_QUAD
    "${LUMORA_VERSION_MAJOR}.${LUMORA_VERSION_MINOR}.${LUMORA_VERSION_PATCH}.${LUMORA_VERSION_TWEAK}")
set(LUMORA_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/src/app/lumora_version.h.in
               ${LUMORA_GENERATED_DIR}/lumora_version.h @ONLY)

# lumora_windows_resources(OUT): the resource script of lumora.scr, with its
# manifest beside it, in the build tree; OUT names the script.
function(lumora_windows_resources out)
  set(resources ${PROJECT_SOURCE_DIR}/src/app/main/win32)
  set(LUMORA_ICON_FILE ${resources}/lumora.ico)
  configure_file(${resources}/lumora.manifest.in ${LUMORA_GENERATED_DIR}/lumora.manifest @ONLY)
  configure_file(${resources}/lumora.rc.in ${LUMORA_GENERATED_DIR}/lumora.rc @ONLY)
  set(${out} ${LUMORA_GENERATED_DIR}/lumora.rc PARENT_SCOPE)
endfunction()
