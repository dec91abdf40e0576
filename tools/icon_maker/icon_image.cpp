// Reading, shrinking and writing the icons' pictures with libpng.
#include "icon_image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace iconmaker {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng requires that an error handler does not return. The error pointer is the caller's whyNot
// string, which takes the message before the jump back to the setjmp in ReadPng or WriteRgbaPng.
void OnPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool ReadPng(const std::string& path, RgbImage& image, std::string& whyNot) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    whyNot = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &whyNot, OnPngError, OnPngWarning);
  png_infop info = png_create_info_struct(png);
  // An error in the libpng calls below resumes here with a nonzero result. whyNot already holds
  // libpng's message by then, so the path is put in front of it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    whyNot = path + ": " + whyNot;
    return false;
  }
  png_init_io(png, file.get());
  // The transforms bring palette, grey, 16-bit and alpha pictures to 8-bit RGB. The row copy below
  // relies on exactly three bytes a pixel.
  png_read_png(png, info,
               PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_STRIP_ALPHA |
                   PNG_TRANSFORM_GRAY_TO_RGB,
               nullptr);
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  // The rows belong to the libpng structures, so they are copied before those are destroyed.
  png_bytepp rows = png_get_rows(png, info);
  image.Rgb.clear();
  for (int y = 0; y < image.Height; ++y)
    image.Rgb.insert(image.Rgb.end(), rows[y], rows[y] + 3 * image.Width);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

RgbImage FromPalettePixels(int width, int height, const std::vector<std::uint8_t>& pixels,
                           const std::uint32_t palette[16]) {
  RgbImage image{width, height, {}};
  image.Rgb.reserve(pixels.size() * 3);
  for (std::uint8_t pixel : pixels) {
    // Palette entries are 0xRRGGBB, so 0xAA5500 is stored as AA, 55, 00. The mask keeps the index
    // inside the 16 entries.
    const std::uint32_t colour = palette[pixel & 15];
    image.Rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
    image.Rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
    image.Rgb.push_back(static_cast<std::uint8_t>(colour));
  }
  return image;
}

std::vector<std::uint8_t> SquareIcon(const RgbImage& screen, int size) {
  // A size of 32 shows 24 rows with 4 blank ones above and below. The buffer starts as zeros, so
  // rows left unwritten have alpha 0.
  const int shownHeight = size * 3 / 4;
  const int top = (size - shownHeight) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < shownHeight; ++y) {
    const int fromY = y * screen.Height / shownHeight;
    // Each icon pixel covers at least one screen pixel, even when the screen is smaller than the
    // icon, so the count below is not zero. With 350 rows shown on 48, icon row 0 covers rows 0 to
    // 6 and row 1 covers 7 to 13.
    const int toY = std::max(fromY + 1, (y + 1) * screen.Height / shownHeight);
    for (int x = 0; x < size; ++x) {
      const int fromX = x * screen.Width / size;
      const int toX = std::max(fromX + 1, (x + 1) * screen.Width / size);
      // NOTE: half the covered pixels' mean, half the brightest of them, so that a trail
      // or a line one pixel wide stays visible in a small icon.
      unsigned sum[3] = {0, 0, 0};
      unsigned brightest[3] = {0, 0, 0};
      unsigned brightestLevel = 0;
      for (int sy = fromY; sy < toY; ++sy)
        for (int sx = fromX; sx < toX; ++sx) {
          const std::uint8_t* pixel =
              &screen.Rgb[(static_cast<std::size_t>(sy) * screen.Width + sx) * 3];
          const unsigned level = 0u + pixel[0] + pixel[1] + pixel[2];
          for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
          // The brightest pixel is taken whole rather than channel by channel, which keeps its
          // hue. An all-black area never passes this test and leaves the zeros, which is black as
          // well.
          if (level > brightestLevel) {
            brightestLevel = level;
            for (int c = 0; c < 3; ++c) brightest[c] = pixel[c];
          }
        }
      const unsigned count = static_cast<unsigned>((toY - fromY) * (toX - fromX));
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(top + y) * size + x) * 4];
      // Both divisions round to nearest. One white pixel among 70 black ones' places, 70 in all,
      // has a mean of (255 + 35) / 70 = 4 and gives (4 + 255 + 1) / 2 = 130.
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(((sum[c] + count / 2) / count + brightest[c] + 1) / 2);
      out[3] = 255;
    }
  }
  return rgba;
}

// rgba must hold size * size * 4 bytes, as SquareIcon returns for the same size.
bool WriteRgbaPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba,
                  std::string& whyNot) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    whyNot = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &whyNot, OnPngError, OnPngWarning);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    whyNot = path + ": " + whyNot;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The row pointers refer into rgba without copying it, and the cast is there only because
  // libpng's row type is not const. Both must last until png_write_png returns.
  std::vector<png_bytep> rows(size);
  for (int y = 0; y < size; ++y)
    rows[y] = const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * size * 4]);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace iconmaker
