# What `cmake --install` puts under the prefix, and the Debian package made
# of it by CPack (cpack -G DEB in the build directory):
#   bin/lumora                                 the program
#   libexec/lumora/lumora-config               its configuration window (Qt), which lumora /c runs
#   libexec/lumora/lumora-idle                 the idle watch, which lumora --idle runs
#   libexec/xscreensaver/lumora                a link to it, where XScreenSaver runs hacks
#   share/xscreensaver/config/lumora.xml       its options for xscreensaver-settings
#   share/lumora/lumora_readme.txt             the readme of the help window
#   share/applications/lumora.desktop          the configuration window (lumora /c)
#   share/applications/screensavers/lumora.desktop
#                                              the hack for the hosts that list these
#                                              (mate-screensaver, xfce4-screensaver)
#   share/metainfo/lumora.metainfo.xml         the configuration window for software centres (AppStream)
#   share/icons/hicolor/NxN/apps/lumora.png    the star icon, drawn by the program's own code
#   share/man/man6/lumora.6.gz                 the manual page
#   share/doc/lumora/                          copyright and changelog
include(GNUInstallDirs)
# Debian looks for the copyright and changelog under the package name.
set(lumora_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumora)

set(lumora_data ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(lumora_gen ${CMAKE_CURRENT_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${lumora_gen})

install(TARGETS lumora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lumora_config lumora_idle_program RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/lumora)
install(FILES ${LUMORA_README} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumora)
install(FILES ${lumora_data}/lumora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${lumora_data}/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lumora_data}/lumora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${lumora_data}/copyright DESTINATION ${lumora_docdir})

# The hack is a relative link, so that the package can live under any prefix
# and the help window, which looks beside the resolved program, finds the
# readme.
file(RELATIVE_PATH lumora_hack_target
  ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver ${CMAKE_INSTALL_FULL_BINDIR}/lumora)
file(CREATE_LINK ${lumora_hack_target} ${lumora_gen}/lumora SYMBOLIC)
install(FILES ${lumora_gen}/lumora DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The screen-saver hosts that read share/applications/screensavers run the
# hack by its full path, as Debian's own entries do. The path is the one of
# this installation (the package's prefix for CPack), so the entry is written
# when it is installed. It runs on the settings of lumora /c: these hosts
# have no settings window of their own.
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBEXECDIR})
  set(lumora_hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
else()
  set(lumora_hack_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver")
endif()
install(CODE "
  file(READ \"${lumora_data}/lumora-screensaver.desktop.in\" entry)
  string(REPLACE @LUMORA_HACK@ \"${lumora_hack_dir}/lumora\" entry \"\${entry}\")
  file(WRITE \"${lumora_gen}/screensavers/lumora.desktop\" \"\${entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/screensavers\"
       TYPE FILE FILES \"${lumora_gen}/screensavers/lumora.desktop\")
")

# Compressed without a time stamp, so the package is the same on every build.
# The manual page names the version of project(VERSION).
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${lumora_data}/lumora.6 ${lumora_gen}/lumora.6 @ONLY)
add_custom_command(OUTPUT ${lumora_gen}/lumora.6.gz ${lumora_gen}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${lumora_gen}/lumora.6 > ${lumora_gen}/lumora.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${lumora_data}/changelog > ${lumora_gen}/changelog.gz
  DEPENDS ${lumora_gen}/lumora.6 ${lumora_data}/changelog VERBATIM)
install(FILES ${lumora_gen}/lumora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${lumora_gen}/changelog.gz DESTINATION ${lumora_docdir})

add_executable(star_icon_png tools/star_icon_png.cpp)
target_link_libraries(star_icon_png PRIVATE lumora_app)
set(lumora_icons)
foreach(size 16 32 48 64 128 256)
  set(icon ${lumora_gen}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon} COMMAND star_icon_png ${size} ${icon} DEPENDS star_icon_png)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME lumora.png)
  list(APPEND lumora_icons ${icon})
endforeach()
add_custom_target(lumora_install_files ALL
  DEPENDS ${lumora_icons} ${lumora_gen}/lumora.6.gz ${lumora_gen}/changelog.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumora developers")
set(CPACK_PACKAGE_CONTACT "The Lumora developers <lumora@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "star polygon screen saver")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumora draws star polygons one edge at a time, in fixed or random colours,
with the number of points and the clock in the corners. It runs full screen
on its own, as a hack of XScreenSaver, and has a configuration window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's toolchain file names Debian's architecture of its target
# (arm64); otherwise CPack asks dpkg for the build machine's.
if(LUMORA_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LUMORA_DEBIAN_ARCH})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A Times-compatible face for the overlays.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
