# Run by `cmake --install`: writes each program's desktop entry from its template, with the
# installed paths of the programs (DESTDIR honoured).
foreach(program ${SUITE_PROGRAMS})
  set(SUITE_PROGRAM "${SUITE_BIN_DIR}/${program}")
  set(entry "${SUITE_APPLICATIONS_DIR}/${SUITE_PACKAGE}-${program}.desktop")
  message(STATUS "Installing: $ENV{DESTDIR}${entry}")
  configure_file("${SUITE_ENTRY_SOURCES}/${program}.desktop.in" "$ENV{DESTDIR}${entry}" @ONLY)
  # NOTE: listed with the files installed, so that the uninstall removes it too.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
endforeach()
