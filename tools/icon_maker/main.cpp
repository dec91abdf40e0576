// icon_maker: the build-time maker of the desktop's icons.
//   icon_maker picture SNAPSHOT.png OUT.png SIZE
//       a program's off-screen snapshot as a SIZE x SIZE icon
//   icon_maker text OUT.png SIZE < TEXT
//       the text screen showing TEXT (a console program's own output) as a SIZE x SIZE icon
#include <cstdio>
#include <iterator>
#include <iostream>
#include <string>

#include "icon_image.h"
#include "platform/console/text_screen.h"
#include "platform/core/screen.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "icon_maker: %s\n", why.c_str());
  return 1;
}

int WriteIcon(const iconmaker::RgbImage& screen, const std::string& out, int size) {
  std::string why;
  if (!iconmaker::WriteRgbaPng(out, size, iconmaker::SquareIcon(screen, size), why))
    return Fail(why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "picture" && argc == 5) {
    iconmaker::RgbImage screen;
    std::string why;
    if (!iconmaker::ReadPng(argv[2], screen, why)) return Fail(why);
    return WriteIcon(screen, argv[3], std::stoi(argv[4]));
  }
  if (mode == "text" && argc == 4) {
    const std::string text((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    platform::console::TextScreen textScreen;
    textScreen.Write(text);
    const platform::display::Screen& pixels = textScreen.Pixels();
    return WriteIcon(iconmaker::FromPalettePixels(pixels.Width, pixels.Height, pixels.Pixels,
                                                  platform::display::Palette),
                     argv[2], std::stoi(argv[3]));
  }
  return Fail("usage: icon_maker picture SNAPSHOT.png OUT.png SIZE | text OUT.png SIZE < TEXT");
}
