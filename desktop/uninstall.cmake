# Run by `make uninstall` (cmake -P desktop/uninstall.cmake with MANIFEST set): removes every file
# that the last install listed in its manifest (under DESTDIR when it is set, as the install
# was), then the folder of the suite's own that this leaves empty.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is not there (install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders "")
foreach(listed ${installed})
  set(file "$ENV{DESTDIR}${listed}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
# NOTE: only the suite's own data folder is removed when empty; shared folders (bin/, the icon
# theme's) stay, as other packages use them.
foreach(folder ${folders})
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "physics-suite" AND IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
