# The graphics device's data, made at build time: the 8 x 8 bitmap font from console fonts and
# the driver and stroked-font images from the Hershey fonts; and the text screen's 8 x 16 font,
# from the same console fonts' 16-line sizes. All become sources of the platform library, so no
# font or driver file is read at run time.
set(GRAPHICS_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${GRAPHICS_GENERATED})

if(SUITE_NATIVE_TOOLS)
  # A cross build (the web's) runs the tool its native build made.
  add_executable(font_converter IMPORTED)
  set_target_properties(font_converter PROPERTIES IMPORTED_LOCATION ${SUITE_NATIVE_TOOLS}/font_converter)
else()
  add_executable(font_converter
    ${PROJECT_SOURCE_DIR}/tools/font_converter/main.cpp
    ${PROJECT_SOURCE_DIR}/tools/font_converter/bitmap_font.cpp
    ${PROJECT_SOURCE_DIR}/tools/font_converter/psf_font.cpp
    ${PROJECT_SOURCE_DIR}/tools/font_converter/hershey_font.cpp
    ${PROJECT_SOURCE_DIR}/tools/font_converter/stroke_font.cpp
    ${PROJECT_SOURCE_DIR}/tools/font_converter/image_maker.cpp
    ${PROJECT_SOURCE_DIR}/platform/core/code_page_437.cpp)
  target_include_directories(font_converter PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(font_converter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

# Console fonts, first one with a character wins: Uni2 covers nearly all of code page 437,
# FullGreek and Uni1 fill in.
set(CONSOLE_FONT_DIR /usr/share/consolefonts)
set(CONSOLE_FONTS Uni2-VGA8 FullGreek-VGA8 Uni1-VGA8)
set(TEXT_SCREEN_FONTS Uni2-VGA16 FullGreek-VGA16 Uni1-VGA16)
set(UNPACKED_FONTS)
set(UNPACKED_TEXT_SCREEN_FONTS)
foreach(font ${CONSOLE_FONTS} ${TEXT_SCREEN_FONTS})
  add_custom_command(
    OUTPUT ${GRAPHICS_GENERATED}/${font}.psf
    COMMAND sh -c "gzip -dc \"$1\" > \"$2\"" unpack ${CONSOLE_FONT_DIR}/${font}.psf.gz ${GRAPHICS_GENERATED}/${font}.psf
    DEPENDS ${CONSOLE_FONT_DIR}/${font}.psf.gz
    COMMENT "Unpacking console font ${font}"
    VERBATIM)
  if(font IN_LIST TEXT_SCREEN_FONTS)
    list(APPEND UNPACKED_TEXT_SCREEN_FONTS ${GRAPHICS_GENERATED}/${font}.psf)
  else()
    list(APPEND UNPACKED_FONTS ${GRAPHICS_GENERATED}/${font}.psf)
  endif()
endforeach()

add_custom_command(
  OUTPUT ${GRAPHICS_GENERATED}/bitmap_font.cpp
  COMMAND font_converter bitmap ${GRAPHICS_GENERATED}/bitmap_font.cpp ${UNPACKED_FONTS}
  DEPENDS font_converter ${UNPACKED_FONTS}
  COMMENT "Converting the 8 x 8 bitmap font"
  VERBATIM)

add_custom_command(
  OUTPUT ${GRAPHICS_GENERATED}/text_screen_font.cpp
  COMMAND font_converter textscreen ${GRAPHICS_GENERATED}/text_screen_font.cpp ${UNPACKED_TEXT_SCREEN_FONTS}
  DEPENDS font_converter ${UNPACKED_TEXT_SCREEN_FONTS}
  COMMENT "Converting the text screen's 8 x 16 font"
  VERBATIM)

set(HERSHEY_DIR /usr/share/hershey-fonts)
set(HERSHEY_FONTS ${HERSHEY_DIR}/rowmant.jhf ${HERSHEY_DIR}/rowmans.jhf
                  ${HERSHEY_DIR}/futural.jhf ${HERSHEY_DIR}/gothiceng.jhf)
add_custom_command(
  OUTPUT ${GRAPHICS_GENERATED}/bgi_images.cpp
  COMMAND font_converter images ${GRAPHICS_GENERATED}/bgi_images.cpp ${HERSHEY_FONTS}
  DEPENDS font_converter ${HERSHEY_FONTS}
  COMMENT "Making the driver and stroked-font images"
  VERBATIM)

list(APPEND PLATFORM_SOURCES ${GRAPHICS_GENERATED}/bitmap_font.cpp ${GRAPHICS_GENERATED}/bgi_images.cpp
     ${GRAPHICS_GENERATED}/text_screen_font.cpp)
