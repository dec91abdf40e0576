# The page's display as the web build takes it: the C++ of the platform library and the
# JavaScript library linked into every program.
set(WEB_DISPLAY_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB WEB_DISPLAY_SOURCES CONFIGURE_DEPENDS ${WEB_DISPLAY_DIR}/*.cpp)
set(WEB_CANVAS_LIBRARY ${WEB_DISPLAY_DIR}/web_canvas.js)
