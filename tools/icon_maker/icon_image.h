// Pictures for the desktop's icons: an RGB image of a screen (read from a snapshot PNG, or
// drawn from a text screen's palette pixels), shrunk into a square icon at the screen's 4:3
// shape with transparent bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iconmaker {

struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;  // three bytes a pixel, row by row
};

// Any PNG libpng reads, as RGB; false with the reason.
bool ReadPng(const std::string& path, RgbImage& image, std::string& whyNot);
// Pixels of colour numbers 0 to 15 in the EGA/VGA palette, as RGB.
RgbImage FromPalettePixels(int width, int height, const std::vector<std::uint8_t>& pixels,
                           const std::uint32_t palette[16]);
// The screen shown at 4:3 in the middle of a size x size square, each icon pixel made from the
// screen pixels it covers (half their mean, half the brightest); RGBA, the bars above and
// below transparent.
std::vector<std::uint8_t> SquareIcon(const RgbImage& screen, int size);
bool WriteRgbaPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba,
                  std::string& whyNot);

}  // namespace iconmaker
