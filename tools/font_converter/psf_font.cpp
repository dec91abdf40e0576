// PSF1 and PSF2 reading: the glyph bitmaps and the table from Unicode code points to glyphs.
#include "psf_font.h"

#include <fstream>
#include <iterator>

namespace fontconverter {
namespace {

// The caller makes sure that four bytes exist from `at`. The top byte is widened before its shift
// because it would otherwise promote to int, where 0x80 or more shifted by 24 runs into the sign
// bit. Bytes 72 B5 4A 86 give 0x864AB572.
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// PSF1's table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts combining sequences,
// which are skipped.
void ReadPsf1Table(const std::vector<std::uint8_t>& d, std::size_t at, int glyphCount,
                   PsfFont& font) {
  int glyph = 0;
  bool inSequence = false;
  bool first = true;
  // A lone last byte is ignored, and a table that ends early leaves the remaining glyphs without
  // code points.
  while (glyph < glyphCount && at + 1 < d.size()) {
    std::uint32_t value = d[at] | (d[at + 1] << 8);
    at += 2;
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
      first = true;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      // emplace leaves an existing entry alone, so a code point listed under two glyphs stays with
      // the lower one.
      font.GlyphOfCodePoint.emplace(value, glyph);
      if (first) font.DrawnFor.insert(value);
      first = false;
    }
  }
}

// PSF2's table: per glyph, UTF-8 code points up to 0xFF; 0xFE starts sequences.
void ReadPsf2Table(const std::vector<std::uint8_t>& d, std::size_t at, int glyphCount,
                   PsfFont& font) {
  int glyph = 0;
  bool inSequence = false;
  bool first = true;
  while (glyph < glyphCount && at < d.size()) {
    std::uint8_t lead = d[at];
    if (lead == 0xFF) {
      ++glyph;
      inSequence = false;
      first = true;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      inSequence = true;
      ++at;
      continue;
    }
    // The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits.
    // For CE B1 that is one: 0xCE & 0x1F is 0x0E, then (0x0E << 6) | 0x31 gives 0x3B1.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    ++at;
    for (int i = 0; i < extra && at < d.size(); ++i, ++at) value = (value << 6) | (d[at] & 0x3F);
    if (!inSequence) {
      font.GlyphOfCodePoint.emplace(value, glyph);
      if (first) font.DrawnFor.insert(value);
      first = false;
    }
  }
}

}  // namespace

bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& whyNot) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    whyNot = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  font = PsfFont{};
  std::size_t glyphsAt = 0;
  std::size_t glyphSize = 0;
  int glyphCount = 0;
  bool hasTable = false;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyphCount = (d[2] & 1) ? 512 : 256;
    hasTable = (d[2] & 6) != 0;
    // Eight pixels across make one byte a row, so the height is also the glyph's size in bytes.
    font.Width = 8;
    font.Height = d[3];
    glyphSize = d[3];
    glyphsAt = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    // The header states where the glyphs begin, so one longer than 32 bytes is skipped correctly
    // too.
    glyphsAt = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    glyphCount = static_cast<int>(Le32(d, 16));
    glyphSize = Le32(d, 20);
    font.Height = static_cast<int>(Le32(d, 24));
    font.Width = static_cast<int>(Le32(d, 28));
  } else {
    whyNot = path + " is not a PSF font";
    return false;
  }
  // Rows are padded to whole bytes: a width of 9 takes 2.
  font.BytesPerRow = (font.Width + 7) / 8;
  // The count is tested first, since a negative one would become a huge unsigned number in the
  // product.
  if (glyphCount <= 0 || glyphsAt + glyphSize * glyphCount > d.size() ||
      glyphSize < static_cast<std::size_t>(font.Height * font.BytesPerRow)) {
    whyNot = path + " is truncated";
    return false;
  }
  for (int g = 0; g < glyphCount; ++g) {
    auto first = d.begin() + static_cast<std::ptrdiff_t>(glyphsAt + glyphSize * g);
    // Only the rows are copied; bytes that a glyph's record holds beyond them are dropped.
    font.Glyphs.emplace_back(first, first + font.Height * font.BytesPerRow);
  }
  std::size_t tableAt = glyphsAt + glyphSize * glyphCount;
  if (hasTable) {
    if (psf2)
      ReadPsf2Table(d, tableAt, glyphCount, font);
    else
      ReadPsf1Table(d, tableAt, glyphCount, font);
  } else {
    // Without a table the glyph number itself serves as the code point.
    for (int g = 0; g < glyphCount; ++g) {
      font.GlyphOfCodePoint.emplace(g, g);
      font.DrawnFor.insert(g);
    }
  }
  return true;
}

}  // namespace fontconverter
