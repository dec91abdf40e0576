// Reading a palette PNG back for the tests: the palette indices of its pixels and its palette.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

struct Image {
  int Width = 0;
  int Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  std::vector<std::uint32_t> Palette;  // 0xRRGGBB
  std::vector<std::uint8_t> Indices;
  int At(int x, int y) const { return Indices[static_cast<std::size_t>(y) * Width + x]; }
};

inline bool ReadPng(const std::string& path, Image& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);  // one byte per index
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  // The depth as stored: the packing transform has already widened what libpng reports.
  std::fseek(file, 24, SEEK_SET);
  image.BitDepth = std::fgetc(file);
  image.ColourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  image.Palette.clear();
  if (png_get_PLTE(png, info, &colours, &count) != 0)
    for (int i = 0; i < count; ++i)
      image.Palette.push_back((colours[i].red << 16) | (colours[i].green << 8) | colours[i].blue);
  png_bytepp rows = png_get_rows(png, info);
  image.Indices.clear();
  for (int y = 0; y < image.Height; ++y)
    image.Indices.insert(image.Indices.end(), rows[y], rows[y] + image.Width);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

}  // namespace pngtest
