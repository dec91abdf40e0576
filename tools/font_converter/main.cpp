// font_converter: the build-time maker of the graphics device's data.
//   font_converter bitmap OUT.cpp FONT.psf...
//       the graphics device's 8 x 8 code page 437 font from console fonts (uncompressed), the
//       first font that has a character winning
//   font_converter textscreen OUT.cpp FONT.psf...
//       the text screen's 8 x 16 code page 437 font, likewise
//   font_converter images OUT.cpp TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf
//       the five driver images and the four stroked-font images from Hershey fonts
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "hershey_font.h"
#include "image_maker.h"
#include "platform/graphics/image_format.h"
#include "stroke_font.h"

namespace {

using namespace fontconverter;
namespace fmt = platform::imageformat;

int Fail(const std::string& why) {
  std::fprintf(stderr, "font_converter: %s\n", why.c_str());
  return 1;
}

int MakeBitmap(const std::string& out, const std::vector<std::string>& fonts, int rows,
               const BitmapFontSource& source) {
  BitmapFont font{};
  std::string why;
  if (!BuildBitmapFont(fonts, rows, font, why) || !WriteBitmapFontSource(out, source, font, why))
    return Fail(why);
  return 0;
}

int MakeImages(const std::string& out, const std::vector<std::string>& fonts) {
  struct FontRecipe {
    const char* Accessor;
    const char* FileName;
    int Number;
    StrokeScale Scale;
  };
  // Triplex, SansSerif and Gothic at about half a pixel per unit: capitals 12 pixels high, some
  // 9 pixels of advance per character and 18 from the top of the tallest glyph to the lowest
  // descender at size 1, so a label fits a 25-pixel row of the 640 x 350 screen; Small at 3/8.
  const FontRecipe recipes[4] = {{"TriplexFont", "TRIPLEX.CHR", 1, {17, 18, 32}},
                             {"SmallFont", "SMALL.CHR", 2, {12, 12, 32}},
                             {"SansSerifFont", "SANSSERF.CHR", 3, {17, 18, 32}},
                             {"GothicFont", "GOTHIC.CHR", 4, {17, 18, 32}}};
  std::vector<NamedImage> images;
  images.push_back({"CgaDriver", SealImage(fmt::DriverImage, "CGA.BGI",
                                           MakeDriverPayload(1, {{0, 320, 200, 4},
                                                                 {1, 320, 200, 4},
                                                                 {2, 320, 200, 4},
                                                                 {3, 320, 200, 4},
                                                                 {4, 640, 200, 2}}))});
  images.push_back({"EgaVgaDriver",
                    SealImage(fmt::DriverImage, "EGAVGA.BGI",
                              MakeDriverPayload(9, {{0, 640, 200, 16},
                                                    {1, 640, 350, 16},
                                                    {2, 640, 480, 16}}))});
  images.push_back({"HercDriver", SealImage(fmt::DriverImage, "HERC.BGI",
                                            MakeDriverPayload(7, {{0, 720, 348, 2}}))});
  images.push_back({"AttDriver", SealImage(fmt::DriverImage, "ATT.BGI",
                                           MakeDriverPayload(8, {{0, 320, 200, 4},
                                                                 {1, 320, 200, 4},
                                                                 {2, 320, 200, 4},
                                                                 {3, 320, 200, 4},
                                                                 {4, 640, 200, 2},
                                                                 {5, 640, 400, 2}}))});
  images.push_back({"Pc3270Driver", SealImage(fmt::DriverImage, "PC3270.BGI",
                                              MakeDriverPayload(10, {{0, 720, 350, 2}}))});
  for (int i = 0; i < 4; ++i) {
    std::vector<StrokeGlyph> hershey;
    std::vector<std::uint8_t> payload;
    std::string why;
    if (!ReadHersheyFont(fonts[i], hershey, why)) return Fail(why);
    if (!MakeStrokeFontPayload(hershey, recipes[i].Number, recipes[i].Scale, payload, why))
      return Fail(why);
    images.push_back(
        {recipes[i].Accessor, SealImage(fmt::FontImage, recipes[i].FileName, payload)});
  }
  std::string why;
  if (!WriteImagesSource(out, images, why)) return Fail(why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "bitmap")
    return MakeBitmap(args[1], std::vector<std::string>(args.begin() + 2, args.end()), 8,
                      {"platform/graphics/device.h", "BitmapFont",
                       "the 8 x 8 font of code page 437"});
  if (args.size() >= 3 && args[0] == "textscreen")
    return MakeBitmap(args[1], std::vector<std::string>(args.begin() + 2, args.end()), 16,
                      {"platform/console/text_screen.h", "TextScreenFont",
                       "the text screen's 8 x 16 font of code page 437"});
  if (args.size() == 6 && args[0] == "images")
    return MakeImages(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  return Fail("usage: font_converter bitmap|textscreen OUT.cpp FONT.psf... | images OUT.cpp "
              "TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf");
}
