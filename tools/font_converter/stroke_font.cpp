// Stroked-font payloads. Coordinates are stored in half Hershey units, so that the half-size
// glyphs made here stay on whole numbers.
#include "stroke_font.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image_format.h"

namespace fontconverter {
namespace {

namespace fmt = platform::imageformat;

// The gap most glyphs of the font leave between their strokes and their extents, on either side.
int UsualSideBearing(const std::vector<StrokeGlyph>& glyphs) {
  std::vector<int> gaps;
  for (const StrokeGlyph& glyph : glyphs) {
    int left = 1000, right = -1000;
    for (const StrokePoint& p : glyph.Points)
      if (!p.PenUp) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
      }
    if (right < left || left < glyph.Left || right > glyph.Right) continue;
    gaps.push_back(left - glyph.Left);
    gaps.push_back(glyph.Right - right);
  }
  if (gaps.empty()) return 0;
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  return gaps[gaps.size() / 2];
}

// A glyph whose strokes pass beyond its extents (a damaged record: Triplex "J" has a left and
// right extent both of -8, so no advance) gets extents that hold its strokes with the font's
// usual gap on each side; the next character then starts after it instead of over it.
StrokeGlyph WithRoomForItsStrokes(StrokeGlyph glyph, int sideBearing) {
  for (const StrokePoint& p : glyph.Points) {
    if (p.PenUp) continue;
    if (p.X < glyph.Left) glyph.Left = std::min(glyph.Left, p.X - sideBearing);
    if (p.X > glyph.Right) glyph.Right = std::max(glyph.Right, p.X + sideBearing);
  }
  return glyph;
}

// Doubles a Hershey glyph into half units.
StrokeGlyph InHalfUnits(const StrokeGlyph& glyph) {
  StrokeGlyph out = glyph;
  out.Left *= 2;
  out.Right *= 2;
  for (StrokePoint& p : out.Points) {
    p.X *= 2;
    p.Y *= 2;
  }
  return out;
}

// A glyph in half units drawn at half size (so back in whole-unit numbers) with its top moved
// to the given height.
StrokeGlyph Superscript(const StrokeGlyph& glyph, int top) {
  StrokeGlyph out = glyph;  // Hershey units read as half units: half size
  int glyphTop = 1000;
  for (const StrokePoint& p : out.Points)
    if (!p.PenUp) glyphTop = std::min(glyphTop, p.Y);
  for (StrokePoint& p : out.Points)
    if (!p.PenUp) p.Y += top - glyphTop;
  return out;
}

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// A coordinate as a signed byte; one beyond -127 to 127 gives 0 and clears `fits`.
std::uint8_t AsByte(int value, bool& fits) {
  if (value < -127 || value > 127) {
    fits = false;
    return 0;
  }
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(value));
}

}  // namespace

bool MakeStrokeFontPayload(const std::vector<StrokeGlyph>& hershey, int fontNumber,
                           StrokeScale scale, std::vector<std::uint8_t>& payload,
                           std::string& whyNot) {
  std::array<std::optional<StrokeGlyph>, fmt::GlyphCount> glyphs;
  const int sideBearing = UsualSideBearing(hershey);
  for (int code = 32; code <= 126; ++code)
    glyphs[code] = InHalfUnits(WithRoomForItsStrokes(hershey[code - 32], sideBearing));

  // Metrics from the capitals and from every glyph.
  int capTop = 1000, baseline = -1000, top = 1000, bottom = -1000;
  for (int code = 32; code <= 126; ++code)
    for (const StrokePoint& p : glyphs[code]->Points) {
      if (p.PenUp) continue;
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
      if (code >= 'A' && code <= 'Z') {
        capTop = std::min(capTop, p.Y);
        baseline = std::max(baseline, p.Y);
      }
    }
  glyphs[0xF8] = Superscript(hershey['o' - 32], capTop);
  glyphs[0xFD] = Superscript(hershey['2' - 32], capTop);

  bool fits = true;
  payload.assign(fmt::FontTableOffset + fmt::GlyphCount * fmt::GlyphEntrySize, 0);
  payload[0] = static_cast<std::uint8_t>(fontNumber);
  payload[1] = AsByte(top, fits);
  payload[2] = AsByte(capTop, fits);
  payload[3] = AsByte(baseline, fits);
  payload[4] = AsByte(bottom, fits);
  // Pixels per half unit: the scale per Hershey unit halved.
  PutU16(payload, 5, scale.NumeratorX);
  PutU16(payload, 7, scale.NumeratorY);
  PutU16(payload, 9, scale.Denominator * 2);
  payload[11] = payload[12] = 0;

  std::vector<std::uint8_t> strokes;
  for (std::size_t code = 0; code < fmt::GlyphCount; ++code) {
    std::size_t entry = fmt::FontTableOffset + code * fmt::GlyphEntrySize;
    if (!glyphs[code]) {
      PutU16(payload, entry, fmt::NoGlyph);
      continue;
    }
    const StrokeGlyph& glyph = *glyphs[code];
    PutU16(payload, entry, static_cast<int>(strokes.size() / 2));
    PutU16(payload, entry + 2, static_cast<int>(glyph.Points.size()));
    payload[entry + 4] = AsByte(glyph.Left, fits);
    payload[entry + 5] = AsByte(glyph.Right, fits);
    for (const StrokePoint& p : glyph.Points) {
      strokes.push_back(p.PenUp ? static_cast<std::uint8_t>(fmt::PenUp) : AsByte(p.X, fits));
      strokes.push_back(p.PenUp ? static_cast<std::uint8_t>(fmt::PenUp) : AsByte(p.Y, fits));
    }
  }
  if (!fits) {
    whyNot = "stroke coordinate out of range";
    return false;
  }
  if (strokes.size() / 2 >= fmt::NoGlyph) {
    whyNot = "font too large";
    return false;
  }
  payload.insert(payload.end(), strokes.begin(), strokes.end());
  return true;
}

}  // namespace fontconverter
