// Gathering the code page 437 glyphs from 8 x 8 PSF console fonts.
#include "bitmap_font.h"

#include <map>
#include <optional>

#include "cp437.h"
#include "psf_font.h"

namespace fontconverter {
namespace {

// Code points the console fonts carry under a look-alike's number.
const std::map<std::uint32_t, std::uint32_t> LookAlikes = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: black right-pointing triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: black left-pointing triangle
};

// Symbols missing from every console font, drawn for this font.
const std::map<std::uint32_t, BitmapGlyph> DrawnGlyphs = {
    {0x221E, {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00}},  // infinity
    {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},  // intersection
    {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},  // identical to
    {0x20A7, {0xE0, 0x94, 0xEE, 0x84, 0x85, 0x82, 0x00, 0x00}},  // peseta
    {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right pointer
    {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left pointer
};

std::uint8_t MirrorRow(std::uint8_t row) {
  std::uint8_t mirrored = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (row & (1 << bit)) mirrored |= static_cast<std::uint8_t>(0x80 >> bit);
  return mirrored;
}

std::optional<BitmapGlyph> FindGlyph(const std::vector<PsfFont>& fonts, std::uint32_t codePoint) {
  for (const PsfFont& font : fonts) {
    auto it = font.GlyphOfCodePoint.find(codePoint);
    if (it == font.GlyphOfCodePoint.end()) continue;
    BitmapGlyph glyph{};
    for (int row = 0; row < 8; ++row) glyph[row] = font.Glyphs[it->second][row];
    return glyph;
  }
  return std::nullopt;
}

}  // namespace

bool BuildBitmapFont(const std::vector<std::string>& psfPaths, std::array<BitmapGlyph, 256>& font,
                     std::string& whyNot) {
  std::vector<PsfFont> fonts;
  for (const std::string& path : psfPaths) {
    PsfFont psf;
    if (!ReadPsfFont(path, psf, whyNot)) return false;
    if (psf.Width != 8 || psf.Height != 8) {
      whyNot = path + " is not an 8 x 8 font";
      return false;
    }
    fonts.push_back(std::move(psf));
  }
  for (int code = 0; code < 256; ++code) {
    std::uint32_t codePoint = Cp437ToUnicode[code];
    std::optional<BitmapGlyph> glyph;
    if (codePoint == 0) glyph = BitmapGlyph{};  // code 0 shows as a blank
    if (!glyph) glyph = FindGlyph(fonts, codePoint);
    if (!glyph && LookAlikes.count(codePoint)) glyph = FindGlyph(fonts, LookAlikes.at(codePoint));
    if (!glyph && codePoint == 0x2310) {  // reversed not sign: the not sign mirrored
      glyph = FindGlyph(fonts, 0x00AC);
      if (glyph)
        for (auto& row : *glyph) row = MirrorRow(row);
    }
    if (!glyph && DrawnGlyphs.count(codePoint)) glyph = DrawnGlyphs.at(codePoint);
    if (!glyph) {
      whyNot = "no glyph for code " + std::to_string(code);
      return false;
    }
    font[code] = *glyph;
  }
  return true;
}

}  // namespace fontconverter
