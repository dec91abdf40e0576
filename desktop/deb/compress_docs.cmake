# Run by CPack after its staging install, before it packs: compresses the manual pages and the
# changelog with `gzip -9n` (no name or time inside, so the package is the same at each build).
file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_SUITE_MAN_DIR}/man*/*.[0-9]")
file(GLOB_RECURSE staged_changelog "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_SUITE_DOC_DIR}/changelog")
if(NOT staged_pages OR NOT staged_changelog)
  message(FATAL_ERROR "compress_docs: no manual pages or changelog under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(file ${staged_pages} ${staged_changelog})
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "compress_docs: gzip failed on ${file}")
  endif()
endforeach()
