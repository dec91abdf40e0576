// The bitmap fonts of code page 437, gathered from console fonts: the graphics device's 8 x 8
// font and the text screen's 8 x 16 one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontconverter {

// Rows top to bottom, bit 7 leftmost; 8 or 16 rows.
using BitmapGlyph = std::vector<std::uint8_t>;
using BitmapFont = std::array<BitmapGlyph, 256>;

// One glyph per code, each of `rows` rows: for each code's Unicode code point, the first of the
// fonts that has a glyph drawn for it, else the first that borrows one; in the 8-row font a few
// symbols are drawn here instead. False with the reason when a code stays without a glyph or a
// font is not 8 pixels wide and `rows` high.
bool BuildBitmapFont(const std::vector<std::string>& psfPaths, int rows, BitmapFont& font,
                     std::string& whyNot);

}  // namespace fontconverter
