// Text: the 8 x 8 bitmap font and the stroked fonts, their style, drawing and measures.
#include <algorithm>

#include "platform/graphics.h"
#include "platform/graphics/device.h"
#include "platform/graphics/image_format.h"

namespace platform {
namespace {

namespace fmt = imageformat;
using graphics::Graphics;

constexpr std::uint16_t MaxCharSize = 10;

// A stroked font as its payload lays it out.
struct StrokeFont {
  const std::uint8_t* Payload = nullptr;
  int Top = 0;  // of the tallest glyph: the text's top edge
  int Bottom = 0;
  int ScaleX = 1;  // pixels per font unit at size 1: ScaleX / Denominator
  int ScaleY = 1;
  int Denominator = 1;
  const std::uint8_t* Strokes = nullptr;

  // Edges are signed bytes, so 0xF7 reads as -9; the scales are 16-bit words. FontPayloadFits has
  // refused a zero denominator in registered fonts, which the divisions below depend on. The
  // payload is only pointed to and must outlive this object.
  explicit StrokeFont(const std::uint8_t* payload) : Payload(payload) {
    Top = static_cast<std::int8_t>(payload[1]);
    Bottom = static_cast<std::int8_t>(payload[4]);
    ScaleX = fmt::ReadU16(payload + 5);
    ScaleY = fmt::ReadU16(payload + 7);
    Denominator = fmt::ReadU16(payload + 9);
    Strokes = payload + fmt::FontTableOffset + fmt::GlyphCount * fmt::GlyphEntrySize;
  }
  // An entry holds the stroke offset in bytes 0 and 1, the vertex count in bytes 2 and 3, then the
  // signed left and right edges in bytes 4 and 5.
  const std::uint8_t* Entry(unsigned char code) const {
    return Payload + fmt::FontTableOffset + code * fmt::GlyphEntrySize;
  }
  bool HasGlyph(unsigned char code) const { return fmt::ReadU16(Entry(code)) != fmt::NoGlyph; }
  int Left(unsigned char code) const { return static_cast<std::int8_t>(Entry(code)[4]); }
  // Right edge minus left edge: edges of -2 and 10 advance the pen by 12 units.
  int Advance(unsigned char code) const {
    return static_cast<std::int8_t>(Entry(code)[5]) - Left(code);
  }
};

// a / b rounded to nearest, halves up, for b > 0.
int RoundDiv(long long a, long long b) {
  // Adds one half and rounds down, all in whole numbers. For 7 / 2, twice is 16 and 16 / 4 gives
  // 4. For -7 / 2, twice is -12 and the result is -3.
  long long twice = 2 * a + b;
  long long q = twice / (2 * b);
  // C++ division cuts towards zero, so a negative inexact quotient must go one lower: for -3 / 4,
  // -2 / 8 gives 0 and this makes it -1.
  if (twice % (2 * b) != 0 && twice < 0) --q;
  return static_cast<int>(q);
}

int StrokeAdvanceUnits(const StrokeFont& font, const std::string& text) {
  int units = 0;
  for (unsigned char code : text)
    if (font.HasGlyph(code)) units += font.Advance(code);
  return units;
}

void DrawBitmapText(display::Screen& screen, int x, int y, const std::string& text, int size,
                    std::uint8_t color) {
  for (unsigned char code : text) {
    const std::uint8_t* glyph = graphics::BitmapFont[code];
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column) {
        // The highest bit is the leftmost column. Clear bits are not plotted, so what lies behind
        // the text shows through.
        if (!(glyph[row] & (0x80 >> column))) continue;
        // Each set bit becomes a block of size x size pixels. At size 3 a character is 24 pixels
        // wide, and the next one starts 24 further on.
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx)
            graphics::Plot(screen, x + column * size + dx, y + row * size + dy, color);
      }
    x += 8 * size;
  }
}

void DrawStrokeText(display::Screen& screen, int x, int y, const std::string& text,
                    const StrokeFont& font, int size, std::uint8_t color) {
  // Widened before multiplying, so that the products with font units below are formed in 64 bits.
  const long long scaleX = static_cast<long long>(font.ScaleX) * size;
  const long long scaleY = static_cast<long long>(font.ScaleY) * size;
  int pen = 0;  // font units from the start of the text
  for (unsigned char code : text) {
    if (!font.HasGlyph(code)) continue;
    const std::uint8_t* entry = font.Entry(code);
    const std::uint8_t* vertex = font.Strokes + 2 * fmt::ReadU16(entry);
    const int count = fmt::ReadU16(entry + 2);
    // Shifts the glyph so that its left edge falls on the pen: with the pen at 12 and a left edge
    // of -2 the origin is 14, and a vertex at -2 lands on 12.
    const int originUnits = pen - font.Left(code);
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < count; ++i, vertex += 2) {
      auto vx = static_cast<std::int8_t>(vertex[0]);
      auto vy = static_cast<std::int8_t>(vertex[1]);
      // This pair is a mark, not a point: the next vertex starts a new line without being joined
      // to the last.
      if (vx == fmt::PenUp && vy == fmt::PenUp) {
        penDown = false;
        continue;
      }
      // Each point is rounded from its full distance to the start of the text, so rounding errors
      // do not add up along a long string.
      int px = x + RoundDiv((originUnits + vx) * scaleX, font.Denominator);
      // Subtracting Top puts the top of the tallest glyph on y, so y is the text's upper edge and
      // not its baseline.
      int py = y + RoundDiv((vy - font.Top) * scaleY, font.Denominator);
      if (penDown) graphics::PlotLine(screen, lastX, lastY, px, py, color);
      lastX = px;
      lastY = py;
      penDown = true;
    }
    pen += font.Advance(code);
  }
}

}  // namespace

void SetTextStyle(std::uint16_t font, std::uint16_t /*direction*/, std::uint16_t charSize) {
  graphics::OpenScreen();
  graphics::GraphicsState& g = Graphics();
  // An unknown font leaves an error code but still takes effect as the default font, with the size
  // asked for.
  if (font > GothicFont) {
    graphics::SetGraphResult(grInvalidFontNum);
    font = DefaultFont;
  }
  g.Font = font;
  // Size 0 becomes 1 and size 25 becomes 10, so the drawing and measuring code never meets a zero
  // size.
  g.CharSize = std::clamp<std::uint16_t>(charSize, 1, MaxCharSize);
}

void OutTextXY(std::int16_t x, std::int16_t y, const std::string& text) {
  display::Screen& screen = graphics::OpenScreen();
  const graphics::GraphicsState& g = Graphics();
  if (g.Font == DefaultFont)
    DrawBitmapText(screen, x, y, text, g.CharSize, g.Color);
  else
    DrawStrokeText(screen, x, y, text, StrokeFont(graphics::StrokeFontPayload(g.Font)), g.CharSize,
                   g.Color);
  // NOTE: blanks draw nothing, so they hide no text either.
  if (screen.KeepsWords && text.find_first_not_of(' ') != std::string::npos)
    display::PutWords(screen, {x, y, TextWidth(text), TextHeight(text), text});
  // Counted once for each call, whatever the length of the text, and also for blanks.
  graphics::CountDrawing();
}

std::uint16_t TextWidth(const std::string& text) {
  graphics::OpenScreen();
  const graphics::GraphicsState& g = Graphics();
  // Each character has the same width here: 5 characters at size 2 measure 80 pixels.
  if (g.Font == DefaultFont) return static_cast<std::uint16_t>(8 * g.CharSize * text.size());
  StrokeFont font(graphics::StrokeFontPayload(g.Font));
  return static_cast<std::uint16_t>(RoundDiv(
      static_cast<long long>(StrokeAdvanceUnits(font, text)) * font.ScaleX * g.CharSize,
      font.Denominator));
}

// The height depends on font and size alone. For stroked fonts the added 1 counts both edge rows:
// with Top -9, Bottom 7 and a scale of 1, rows 0 to 16 make 17.
std::uint16_t TextHeight(const std::string& /*text*/) {
  graphics::OpenScreen();
  const graphics::GraphicsState& g = Graphics();
  if (g.Font == DefaultFont) return static_cast<std::uint16_t>(8 * g.CharSize);
  StrokeFont font(graphics::StrokeFontPayload(g.Font));
  // From the top of the tallest glyph to the lowest descender.
  return static_cast<std::uint16_t>(RoundDiv(
      static_cast<long long>(font.Bottom - font.Top) * font.ScaleY * g.CharSize,
      font.Denominator) + 1);
}

}  // namespace platform
