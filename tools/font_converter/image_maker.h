// Sealing payloads into driver and font images, and writing images and the bitmap font as C++
// source for the platform library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_font.h"

namespace fontconverter {

struct DriverMode {
  int Mode = 0;
  int Width = 0;
  int Height = 0;
  int Colours = 0;
};

// Header (magic, kind, version, name, size, checksum) followed by the payload.
std::vector<std::uint8_t> SealImage(std::uint8_t kind, const std::string& fileName,
                                    const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> MakeDriverPayload(int driverNumber, const std::vector<DriverMode>& modes);

struct NamedImage {
  std::string Accessor;  // the function of bgi_images.h that returns it
  std::vector<std::uint8_t> Bytes;
};

bool WriteImagesSource(const std::string& path, const std::vector<NamedImage>& images,
                       std::string& whyNot);
// The font as the definition of `const std::uint8_t <arrayName>[256][rows]` in the namespace of
// its header's room (platform::graphics for platform/graphics/...), that header included first.
struct BitmapFontSource {
  std::string Header;     // e.g. "platform/graphics/device.h"
  std::string ArrayName;  // e.g. "BitmapFont"
  std::string Title;      // the generated file's first comment line
};
bool WriteBitmapFontSource(const std::string& path, const BitmapFontSource& source,
                           const BitmapFont& font, std::string& whyNot);

}  // namespace fontconverter
