# The suite as a Debian package, built by CPack's DEB generator (`make deb`): the same files as
# `cmake --install`, under /usr, with the package's own copyright file and changelog. Its
# dependencies are worked out from the libraries the programs link (dpkg-shlibdeps).
set(SUITE_DEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SUITE_PACKAGE_MAINTAINER
    "Seed f65e1440 maintainers <maintainers@users.noreply.c-seed-f65e1440.example>"
    CACHE STRING "The Debian package's Maintainer field")

set(SUITE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SUITE_PACKAGE})
install(FILES ${SUITE_DEB_DIR}/copyright ${SUITE_DEB_DIR}/changelog DESTINATION ${SUITE_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SUITE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "five small programs that show elementary physics to a learner")
set(CPACK_PACKAGE_DESCRIPTION "\
Five small stand-alone teaching programs, each showing one piece of elementary
physics or computer graphics on a 16-colour screen, in a window of its own:
 - trajectory: the flight of a projectile, set with the mouse and keyboard,
   drawn in real time or listed as a table;
 - terrain: a random landscape from a smoothed height field;
 - nbody: up to 60 bodies pulling on each other, leaving trails;
 - ellipse: an ellipse traced point by point;
 - scenario: a terminal dialogue that writes scenario files for nbody.
Each has a desktop entry and a manual page; example scenarios are included.")
# NOTE: the desktop entries are written at install time with the install's own prefix; with
# DESTDIR set, the staging install sees /usr as its prefix, so they name /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};suite;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUITE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# NOTE: the window opens SDL and Xlib with dlopen, so dpkg-shlibdeps cannot see them; the
# version is that of the newest SDL call the window makes (its library's symbols file).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12), libx11-6, libxext6")
# In the staging folder alone: the manual pages and the changelog compressed as Debian keeps
# them, and the programs' unread sections stripped.
set(CPACK_PRE_BUILD_SCRIPTS ${SUITE_DEB_DIR}/staging.cmake)
set(CPACK_SUITE_DOC_DIR ${SUITE_DOC_DIR})
set(CPACK_SUITE_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_SUITE_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_SUITE_STRIP ${CMAKE_STRIP})
set(CPACK_SUITE_DEB_DIR ${SUITE_DEB_DIR})
include(CPack)
