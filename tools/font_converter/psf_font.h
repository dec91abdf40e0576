// Reading a PC Screen Font (PSF version 1 or 2) with its Unicode table.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fontconverter {

struct PsfFont {
  int Width = 0;
  int Height = 0;
  int BytesPerRow = 0;
  std::vector<std::vector<std::uint8_t>> Glyphs;  // Height * BytesPerRow bytes each
  std::map<std::uint32_t, int> GlyphOfCodePoint;  // the first glyph listed for a code point
  // Code points that come first in their glyph's list: the glyph was drawn for them, where the
  // later ones borrow it as a look-alike (a Greek alpha shown as a German sharp s).
  std::set<std::uint32_t> DrawnFor;
};

// Reads an uncompressed PSF file; false with the reason when it is not one.
bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& whyNot);

}  // namespace fontconverter
