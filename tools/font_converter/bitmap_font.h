// The 8 x 8 bitmap font of code page 437, gathered from console fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontconverter {

using BitmapGlyph = std::array<std::uint8_t, 8>;  // rows top to bottom, bit 7 leftmost

// One glyph per code: for each code's Unicode code point, the first of the fonts that has a
// glyph drawn for it, else the first that borrows one; a few symbols are drawn here instead. False with the reason when a code stays
// without a glyph or a font is not 8 x 8.
bool BuildBitmapFont(const std::vector<std::string>& psfPaths, std::array<BitmapGlyph, 256>& font,
                     std::string& whyNot);

}  // namespace fontconverter
