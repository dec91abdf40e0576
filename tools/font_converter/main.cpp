// font_converter: the build-time maker of the graphics device's data.
//   font_converter bitmap OUT.cpp FONT.psf...
//       the 8 x 8 code page 437 font from console fonts (uncompressed), the first font that has a
//       character winning
//   font_converter images OUT.cpp TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf GOTHIC.jhf
//       the five driver images and the four stroked-font images from Hershey fonts
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "hershey_font.h"
#include "image_maker.h"
#include "platform/graphics_image_format.h"
#include "stroke_font.h"

namespace {

using namespace fontconverter;
namespace fmt = platform::imageformat;

int Fail(const std::string& why) {
  std::fprintf(stderr, "font_converter: %s\n", why.c_str());
  return 1;
}

int MakeBitmap(const std::string& out, const std::vector<std::string>& fonts) {
  std::array<BitmapGlyph, 256> font{};
  std::string why;
  if (!BuildBitmapFont(fonts, font, why) || !WriteBitmapFontSource(out, font, why)) return Fail(why);
  return 0;
}

int MakeImages(const std::string& out, const std::vector<std::string>& fonts) {
  struct FontSpec {
    const char* Accessor;
    const char* FileName;
    int Number;
    StrokeScale Scale;
  };
  // Triplex, SansSerif and Gothic at 9/16 pixel per unit: capitals 12 pixels high and about 10
  // pixels of advance per character at size 1; Small at 6/16.
  const FontSpec specs[4] = {{"TriplexFont", "TRIPLEX.CHR", 1, {9, 16}},
                             {"SmallFont", "SMALL.CHR", 2, {6, 16}},
                             {"SansSerifFont", "SANSSERF.CHR", 3, {9, 16}},
                             {"GothicFont", "GOTHIC.CHR", 4, {9, 16}}};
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
    std::string why;
    if (!ReadHersheyFont(fonts[i], hershey, why)) return Fail(why);
    images.push_back({specs[i].Accessor,
                      SealImage(fmt::FontImage, specs[i].FileName,
                                MakeStrokeFontPayload(hershey, specs[i].Number, specs[i].Scale))});
  }
  std::string why;
  if (!WriteImagesSource(out, images, why)) return Fail(why);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 3 && args[0] == "bitmap")
      return MakeBitmap(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (args.size() == 6 && args[0] == "images")
      return MakeImages(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("usage: font_converter bitmap OUT.cpp FONT.psf... | images OUT.cpp TRIPLEX.jhf "
              "SMALL.jhf SANSSERIF.jhf GOTHIC.jhf");
}
