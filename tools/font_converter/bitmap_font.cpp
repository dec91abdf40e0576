// Gathering the code page 437 glyphs from 8 x 8 and 8 x 16 PSF console fonts.
#include "bitmap_font.h"

#include <map>
#include <optional>

#include "platform/core/code_page_437.h"
#include "psf_font.h"

namespace fontconverter {
namespace {

// Code points the console fonts carry under a look-alike's number.
const std::map<std::uint32_t, std::uint32_t> LookAlikes = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: black right-pointing triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: black left-pointing triangle
};

// Glyphs of our own for the 8-row font, taking precedence over the console fonts: symbols none
// of them carries, and the Greek letters, which their 8-line fonts show with glyphs of other
// characters (alpha as a sharp s, pi as an identity sign, omega as a box corner).
const std::map<std::uint32_t, BitmapGlyph> OwnGlyphs = {
    {0x03B1, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
    {0x0393, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // capital gamma
    {0x03C0, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {0x03A3, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // capital sigma
    {0x03C3, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {0x03C4, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
    {0x03A6, {0x7E, 0x18, 0x3C, 0x66, 0x66, 0x3C, 0x18, 0x7E}},  // capital phi
    {0x0398, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // capital theta
    {0x03A9, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // capital omega
    {0x03B4, {0x1E, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
    {0x03C6, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // phi
    {0x03B5, {0x1C, 0x30, 0x60, 0x7C, 0x60, 0x30, 0x1C, 0x00}},  // epsilon
    {0x221E, {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00}},  // infinity
    {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},  // intersection
    {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},  // identical to
    {0x20A7, {0xE0, 0x94, 0xEE, 0x84, 0x85, 0x82, 0x00, 0x00}},  // peseta
};

// Drawn here (8 rows) when neither the fonts nor a look-alike have them.
const std::map<std::uint32_t, BitmapGlyph> FallbackGlyphs = {
    {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right pointer
    {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left pointer
};

std::uint8_t MirrorRow(std::uint8_t row) {
  std::uint8_t mirrored = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (row & (1 << bit)) mirrored |= static_cast<std::uint8_t>(0x80 >> bit);
  return mirrored;
}

// The first font's glyph drawn for the code point, else the first font's look-alike.
std::optional<BitmapGlyph> FindGlyph(const std::vector<PsfFont>& fonts, std::uint32_t codePoint) {
  for (bool lookAlikeWillDo : {false, true})
    for (const PsfFont& font : fonts) {
      auto it = font.GlyphOfCodePoint.find(codePoint);
      if (it == font.GlyphOfCodePoint.end()) continue;
      if (!lookAlikeWillDo && !font.DrawnFor.count(codePoint)) continue;
      return BitmapGlyph(font.Glyphs[it->second]);
    }
  return std::nullopt;
}

}  // namespace

bool BuildBitmapFont(const std::vector<std::string>& psfPaths, int rows, BitmapFont& font,
                     std::string& whyNot) {
  // The glyphs drawn here have 8 rows; the 16-row fonts carry every one of them.
  const bool ownGlyphs = rows == 8;
  std::vector<PsfFont> fonts;
  for (const std::string& path : psfPaths) {
    PsfFont psf;
    if (!ReadPsfFont(path, psf, whyNot)) return false;
    if (psf.Width != 8 || psf.Height != rows) {
      whyNot = path + " is not an 8 x " + std::to_string(rows) + " font";
      return false;
    }
    fonts.push_back(std::move(psf));
  }
  for (int code = 0; code < 256; ++code) {
    std::uint32_t codePoint = platform::core::CodePage437Character(static_cast<std::uint8_t>(code));
    std::optional<BitmapGlyph> glyph;
    if (codePoint == 0) glyph = BitmapGlyph(rows, 0);  // code 0 shows as a blank
    if (!glyph && ownGlyphs && OwnGlyphs.count(codePoint)) glyph = OwnGlyphs.at(codePoint);
    if (!glyph) glyph = FindGlyph(fonts, codePoint);
    if (!glyph && LookAlikes.count(codePoint)) glyph = FindGlyph(fonts, LookAlikes.at(codePoint));
    if (!glyph && codePoint == 0x2310) {  // reversed not sign: the not sign mirrored
      glyph = FindGlyph(fonts, 0x00AC);
      if (glyph)
        for (auto& row : *glyph) row = MirrorRow(row);
    }
    if (!glyph && ownGlyphs && FallbackGlyphs.count(codePoint))
      glyph = FallbackGlyphs.at(codePoint);
    if (!glyph) {
      whyNot = "no glyph for code " + std::to_string(code);
      return false;
    }
    font[code] = *glyph;
  }
  return true;
}

}  // namespace fontconverter
