# How Tessarium installs as a Linux desktop program and packs into a .deb. Included at the end of the top
# CMakeLists.txt, after the programs are defined.
#
#   <prefix>/bin/tessarium, tessarium-cli
#   <prefix>/share/tessarium/             languages, images, colour tables, samples, BrickLink data
#   <prefix>/share/applications/tessarium.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/tessarium.svg and 256x256/apps/tessarium.png
#
# The programs find share/tessarium relative to their own folder (platform/Folders), so a tree installed with
# `cmake --install build --prefix P` works from any P, and so does the package's /usr.

set(TESSARIUM_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)

# The shipped data, without the desktop entry and the icon artwork, which go to their freedesktop places.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarium
        PATTERN desktop EXCLUDE)

install(FILES ${TESSARIUM_DESKTOP_DIR}/tessarium.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TESSARIUM_DESKTOP_DIR}/tessarium.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The 256 px icon is rendered from the SVG at build time, so only the artwork itself lives in the sources.
find_program(TESSARIUM_RSVG_CONVERT rsvg-convert)
if(TESSARIUM_RSVG_CONVERT)
  set(TESSARIUM_ICON_PNG ${CMAKE_BINARY_DIR}/icons/256x256/tessarium.png)
  add_custom_command(OUTPUT ${TESSARIUM_ICON_PNG}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/256x256
                     COMMAND ${TESSARIUM_RSVG_CONVERT} --width 256 --height 256 --keep-aspect-ratio
                             --output ${TESSARIUM_ICON_PNG} ${TESSARIUM_DESKTOP_DIR}/tessarium.svg
                     DEPENDS ${TESSARIUM_DESKTOP_DIR}/tessarium.svg
                     COMMENT "Rendering the 256 px icon")
  add_custom_target(tessarium_icon ALL DEPENDS ${TESSARIUM_ICON_PNG})
  install(FILES ${TESSARIUM_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin, see scripts/setup) was not found: the 256 px icon "
                  "is left out of the install and the package")
endif()

# Debian package: `cpack -G DEB` in the build folder.
set(TESSARIUM_PACKAGE_MAINTAINER "Tessarium maintainers <maintainers@users.noreply.c-seed-a89e496b.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarium)
set(CPACK_PACKAGE_VENDOR "Tessarium")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a picture into a buildable brick mosaic")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tessarium matches every stud of a mosaic to a colour of a brick colour table (Lego plates and bricks, Duplo, "
    "Ministeck), covers the studs with real pieces chosen by cost and stock, renders the result with 3D studs and "
    "writes a parts list, a PDF blueprint and a BrickLink wanted list. The package holds the desktop program "
    "tessarium and the command-line program tessarium-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARIUM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps (dpkg-dev); what they load or use at run time
# without linking it is named here: fonts for the texts of pictures and blueprints, and Qt's window-system
# plugins for the desktop program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(TESSARIUM_BUILD_UI)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-qpa-plugins")
endif()
# Opening saved results with the desktop's viewer; Qt's own dialog texts (buttons, file dialogs) in the
# language the user picks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
include(CPack)

# The installed tree checked as a user gets it: scripts/check_install installs into a temporary prefix and runs
# the installed programs from another folder (the package itself is checked by .ci/run).
if(TESSARIUM_BUILD_TESTS)
  add_test(NAME install COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_install ${CMAKE_BINARY_DIR})
  set_tests_properties(install PROPERTIES ENVIRONMENT "CMAKE=${CMAKE_COMMAND}")
  if(TESSARIUM_SANITIZE)
    set_property(TEST install APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0")
  endif()
endif()
