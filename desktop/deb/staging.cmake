# Run by CPack after its staging install, before it packs, as Debian's own tools would: the
# manual pages and the changelog compressed with `gzip -9n` (no name or time inside, so the same
# at each build), the programs, already stripped, rid of the sections nothing reads, and the
# package's word to lintian on what it would take for a fault.
file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_SUITE_MAN_DIR}/man*/*.[0-9]")
file(GLOB_RECURSE staged_changelog "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_SUITE_DOC_DIR}/changelog")
file(GLOB_RECURSE staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_SUITE_BIN_DIR}/*")
if(NOT staged_pages OR NOT staged_changelog OR NOT staged_programs OR NOT CPACK_SUITE_STRIP)
  message(FATAL_ERROR "staging: no manual pages, changelog, programs or strip tool "
                      "under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(file ${staged_pages} ${staged_changelog})
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "staging: gzip failed on ${file}")
  endif()
endforeach()
foreach(file ${staged_programs})
  execute_process(COMMAND "${CPACK_SUITE_STRIP}" --remove-section=.comment --remove-section=.note
                          "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "staging: strip failed on ${file}")
  endif()
endforeach()
# share/doc/physics-suite/changelog: two folders up is share/.
get_filename_component(staged_share "${staged_changelog}" DIRECTORY)
get_filename_component(staged_share "${staged_share}/../.." ABSOLUTE)
file(MAKE_DIRECTORY "${staged_share}/lintian/overrides")
configure_file("${CPACK_SUITE_DEB_DIR}/lintian-overrides" "${staged_share}/lintian/overrides/physics-suite" COPYONLY)
