# The page's display as the web build takes it: the C++ of the platform library, the JavaScript
# library linked into every program, and the page's scripts, which every page of the site
# loads in this order (each uses only those before it). page_probes.js is for the browser tests
# and the benchmark, which add it to the pages they open; no page loads it.
set(WEB_DISPLAY_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB WEB_DISPLAY_SOURCES CONFIGURE_DEPENDS ${WEB_DISPLAY_DIR}/*.cpp)
set(WEB_CANVAS_LIBRARY ${WEB_DISPLAY_DIR}/web_canvas.js)
set(WEB_PAGE_SCRIPTS program.js modules.js offline.js turns.js cursor.js words.js screen_painter.js screen.js keys.js
  controls.js store.js suite_page.js)

# web_page_scripts(FOLDER): the page's scripts copied into FOLDER/page/, and in
# WEB_PAGE_SCRIPT_TAGS the lines of HTML that load them, for the pages made there.
function(web_page_scripts folder)
  set(tags "")
  foreach(script ${WEB_PAGE_SCRIPTS})
    configure_file(${WEB_DISPLAY_DIR}/page/${script} ${folder}/page/${script} COPYONLY)
    string(APPEND tags "<script src=\"page/${script}\"></script>\n")
  endforeach()
  string(STRIP "${tags}" tags)
  set(WEB_PAGE_SCRIPT_TAGS "${tags}" PARENT_SCOPE)
endfunction()
