# The web build's settings, included by the top CMakeLists.txt under emcmake: C++ exceptions
# everywhere (the programs stop by them), no GoogleTest or SDL2 or libpng, and the generator
# tools from the native build (SUITE_NATIVE_TOOLS).
if(NOT SUITE_NATIVE_TOOLS)
  message(FATAL_ERROR "The web build needs -DSUITE_NATIVE_TOOLS=<native build>/tools (font_converter)")
endif()
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Only the tests named in web/CMakeLists.txt are built for the web, and run under node there.
function(suite_add_test name)
endfunction()
function(suite_add_script_test name script)
endfunction()
