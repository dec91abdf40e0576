// The drawing primitives: pixels, lines, circles, bars and 3-D bars, and clearing the screen.
// All of them clip to the screen pixel by pixel, so a clipped figure keeps exactly the pixels
// the unclipped one has on the screen (a line with both ends on it has none to clip).
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "platform/graphics.h"
#include "platform/graphics/device.h"

namespace platform {
namespace graphics {

namespace {

// One pixel of a line: copied, or combined with what is there.
template <bool Xor>
inline void SetLinePixel(std::uint8_t& pixel, std::uint8_t color) {
  pixel = Xor ? static_cast<std::uint8_t>((pixel ^ color) & 15) : color;
}

// The repeating part of a line over its `steps`, from `pixel` (set already) on: reach[i] is how
// far the part's pixel i lies from where the part starts, reach[Period - 1] the part's whole
// length. NOTE: with the part's length fixed at compile time its pixels are set unrolled, each
// from where the part starts, so that no step waits on the one before.
template <bool Xor, std::size_t... Pixel>
void RepeatPart(std::uint8_t* pixel, std::uint8_t color, const std::ptrdiff_t* reach, int steps,
                std::index_sequence<Pixel...>) {
  constexpr int Period = sizeof...(Pixel);
  const std::ptrdiff_t at[] = {reach[Pixel]...};
  for (; steps > 0; steps -= Period) {
    (SetLinePixel<Xor>(pixel[at[Pixel]], color), ...);
    pixel += at[Period - 1];
  }
}
template <bool Xor, int Period>
void RepeatPart(std::uint8_t* pixel, std::uint8_t color, const std::ptrdiff_t* reach, int steps) {
  RepeatPart<Xor>(pixel, color, reach, steps, std::make_index_sequence<Period>());
}

constexpr int kShortPart = 6;

// A repeating part of up to kShortPart steps, over a line's `steps`.
template <bool Xor>
void RepeatShortPart(std::uint8_t* pixel, std::uint8_t color, const std::ptrdiff_t* reach,
                     int period, int steps) {
  switch (period) {
    case 1: return RepeatPart<Xor, 1>(pixel, color, reach, steps);
    case 2: return RepeatPart<Xor, 2>(pixel, color, reach, steps);
    case 3: return RepeatPart<Xor, 3>(pixel, color, reach, steps);
    case 4: return RepeatPart<Xor, 4>(pixel, color, reach, steps);
    case 5: return RepeatPart<Xor, 5>(pixel, color, reach, steps);
    case 6: return RepeatPart<Xor, 6>(pixel, color, reach, steps);
  }
}

// The repeating part of the last line drawn inside the screen whose part was short.
// NOTE: lines drawn one after another often run the same way (a landscape's cells, a fan's
// spokes), and lines of one direction have the same part: their distances are those of the part
// times their factor, and so are their errors, so every test of the error comes out the same.
// With the same row step, two lines run the same way when dx1 * dy2 == dy1 * dx2 (every dx here
// is at least 0 and every dy at most 0, the way up or down being the row step's; and a line
// inside the screen is far too short for the products to overflow).
struct ShortPart {
  int Dx = 0;  // the last line's distances; with a row step of 0, no line yet
  int Dy = 0;
  std::ptrdiff_t RowStep = 0;
  int Period = 0;
  std::ptrdiff_t Reach[kShortPart] = {};
};
thread_local ShortPart lastPart;

// The steps of a line with both ends on the screen, from its first pixel (set already) on: a
// pointer that walks the rows, with no clipping.
// NOTE: the steps are those of the clipped loop below, which moves along the major axis at
// every step (along x when dx >= |dy|, else along y), so the count of steps is the major
// distance and only the minor axis needs the error test; the error is kept doubled, as that
// loop tests it. A line whose distances share a factor g comes back to its first error after
// every 1/g of its steps (by then it has made 1/g of each distance, which the error holds), and
// only then, so when that part is short its steps are worked out once and repeated g times.
template <bool Xor, bool XMajor>
void PlotLineSteps(std::uint8_t* pixel, std::uint8_t color, int dx, int dy,
                   std::ptrdiff_t rowStep) {
  constexpr int kRepeatedSteps = 16;
  const int steps = XMajor ? dx : -dy;
  ShortPart& last = lastPart;
  if (rowStep == last.RowStep && dx * last.Dy == dy * last.Dx) {
    return RepeatShortPart<Xor>(pixel, color, last.Reach, last.Period, steps);
  }
  int twice = 2 * (dx + dy);
  const int majorChange = XMajor ? 2 * dy : 2 * dx;
  const int minorChange = XMajor ? 2 * dx : 2 * dy;
  const std::ptrdiff_t majorStep = XMajor ? 1 : rowStep;
  auto step = [&]() -> std::ptrdiff_t {
    const bool minorStep = XMajor ? twice <= dx : twice >= dy;
    twice += majorChange + (minorStep ? minorChange : 0);
    return minorStep ? rowStep + 1 : majorStep;
  };
  // The part's steps until the error is back where it started, or as many as are kept.
  const int first = twice;
  std::ptrdiff_t reach[kRepeatedSteps];
  std::ptrdiff_t far = 0;
  int period = 0;
  do {
    reach[period++] = far += step();
  } while (twice != first && period < kRepeatedSteps);
  if (twice != first) {
    // A longer part: the steps worked out are set, the rest taken one by one.
    for (int i = 0; i < period; ++i) SetLinePixel<Xor>(pixel[reach[i]], color);
    pixel += far;
    for (int left = steps - period; left > 0; --left) {
      pixel += step();
      SetLinePixel<Xor>(*pixel, color);
    }
    return;
  }
  if (period <= kShortPart) {
    last = {dx, dy, rowStep, period, {}};
    std::copy(reach, reach + period, last.Reach);
    return RepeatShortPart<Xor>(pixel, color, reach, period, steps);
  }
  for (int left = steps; left > 0; left -= period) {
    for (int i = 0; i < period; ++i) SetLinePixel<Xor>(pixel[reach[i]], color);
    pixel += far;
  }
}

// A line from (x1, y1) to (x2, y2), x1 <= x2, whose both ends are on the screen, so that every
// pixel between is too.
template <bool Xor>
void PlotLineInside(display::Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t color) {
  const int dx = x2 - x1;
  const int dy = -std::abs(y2 - y1);
  const std::ptrdiff_t rowStep = y1 < y2 ? screen.Width : -screen.Width;
  std::uint8_t* pixel = screen.Pixels.data() + static_cast<std::ptrdiff_t>(y1) * screen.Width + x1;
  SetLinePixel<Xor>(*pixel, color);
  if (dx == 0 && dy == 0) return;
  if (dx >= -dy) {
    PlotLineSteps<Xor, true>(pixel, color, dx, dy, rowStep);
  } else {
    PlotLineSteps<Xor, false>(pixel, color, dx, dy, rowStep);
  }
}

// NOTE: compared unsigned, so that a negative coordinate is too large.
bool OnScreen(const display::Screen& screen, int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(screen.Width) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(screen.Height);
}

}  // namespace

void PlotLine(display::Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t color,
              bool xorMode) {
  // Drawn from the left end (the upper one when vertical), so a line has the same pixels
  // whichever way round its ends are given.
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (OnScreen(screen, x1, y1) && OnScreen(screen, x2, y2)) {
    if (xorMode) {
      PlotLineInside<true>(screen, x1, y1, x2, y2, color);
    } else {
      PlotLineInside<false>(screen, x1, y1, x2, y2, color);
    }
    return;
  }
  int dx = std::abs(x2 - x1);
  int dy = -std::abs(y2 - y1);
  int stepX = x1 < x2 ? 1 : -1;
  int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  for (;;) {
    if (OnScreen(screen, x, y)) {
      std::uint8_t& pixel = screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x];
      if (xorMode) {
        SetLinePixel<true>(pixel, color);
      } else {
        SetLinePixel<false>(pixel, color);
      }
    }
    if (x == x2 && y == y2) break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace graphics

namespace {

using graphics::Graphics;

// The fill patterns 2 to 11, 8 rows of 8 pixels (bit 7 leftmost); a set bit takes the fill
// colour, a clear one colour 0.
constexpr std::uint8_t FillPatterns[12][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                                   // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},           // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},           // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},           // thin slashes
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},           // thick slashes
    {0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1},           // thick backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},           // thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},           // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},           // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},           // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},           // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},           // close dots
};

// The vertical radius of a circle: on 640 x 350 (shown at 4:3) the pixels are 480 / 350 times
// as tall as wide, so the radius in rows is shorter by that much.
int VerticalRadius(const display::Screen& screen, int radius) {
  long long rows = static_cast<long long>(radius) * screen.Height * 4;
  long long columns = static_cast<long long>(screen.Width) * 3;
  return static_cast<int>((2 * rows + columns) / (2 * columns));
}

void PlotFour(display::Screen& screen, int cx, int cy, int x, int y, std::uint8_t color) {
  graphics::Plot(screen, cx + x, cy + y, color);
  graphics::Plot(screen, cx - x, cy + y, color);
  graphics::Plot(screen, cx + x, cy - y, color);
  graphics::Plot(screen, cx - x, cy - y, color);
}

// The midpoint ellipse: the first region steps x while the slope is below 1, the second y.
void PlotEllipse(display::Screen& screen, int cx, int cy, int rx, int ry, std::uint8_t color) {
  if (ry == 0 || rx == 0) {
    graphics::PlotLine(screen, cx - rx, cy - ry, cx + rx, cy + ry, color);
    return;
  }
  using Wide = __int128;
  const Wide rx2 = static_cast<Wide>(rx) * rx;
  const Wide ry2 = static_cast<Wide>(ry) * ry;
  int x = 0;
  int y = ry;
  Wide dx = 0;
  Wide dy = 2 * rx2 * y;
  // Decision values times 4, to stay whole.
  Wide p = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (dx < dy) {
    PlotFour(screen, cx, cy, x, y, color);
    ++x;
    dx += 2 * ry2;
    if (p < 0) {
      p += 4 * (dx + ry2);
    } else {
      --y;
      dy -= 2 * rx2;
      p += 4 * (dx - dy + ry2);
    }
  }
  p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    PlotFour(screen, cx, cy, x, y, color);
    --y;
    dy -= 2 * rx2;
    if (p > 0) {
      p += 4 * (rx2 - dy);
    } else {
      ++x;
      dx += 2 * ry2;
      p += 4 * (dx - dy + rx2);
    }
  }
}

void FillRectangle(display::Screen& screen, int x1, int y1, int x2, int y2) {
  const graphics::GraphicsState& g = Graphics();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, screen.Width - 1);
  y2 = std::min(y2, screen.Height - 1);
  const std::uint8_t* pattern = FillPatterns[g.FillPattern];
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = &screen.Pixels[static_cast<std::size_t>(y) * screen.Width];
    for (int x = x1; x <= x2; ++x)
      row[x] = (pattern[y & 7] & (0x80 >> (x & 7))) ? g.FillColor : 0;
  }
  display::EraseWords(screen, x1, y1, x2, y2);
}

}  // namespace

void ClearViewPort() {
  display::Screen& screen = graphics::OpenScreen();
  std::fill(screen.Pixels.begin(), screen.Pixels.end(), 0);
  display::ClearWords(screen);
  Graphics().X = 0;
  Graphics().Y = 0;
  graphics::CountDrawing();
}

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color) {
  display::Screen& screen = graphics::OpenScreen();
  graphics::Plot(screen, x, y, graphics::DeviceColor(color));
  graphics::CountDrawing();
}

std::uint16_t GetPixel(std::int16_t x, std::int16_t y) {
  const display::Screen& screen = graphics::OpenScreen();
  if (x < 0 || y < 0 || x >= screen.Width || y >= screen.Height) return 0;
  return screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x];
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  graphics::GraphicsState& g = graphics::OpenState();
  graphics::PlotLine(g.Screen, x1, y1, x2, y2, g.Color, g.WriteMode == XorPut);
  graphics::CountDrawing(g);
}

void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius) {
  display::Screen& screen = graphics::OpenScreen();
  PlotEllipse(screen, x, y, radius, VerticalRadius(screen, radius), Graphics().Color);
  graphics::CountDrawing();
}

void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  display::Screen& screen = graphics::OpenScreen();
  FillRectangle(screen, x1, y1, x2, y2);
  graphics::CountDrawing();
}

void Bar3D(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
           std::uint16_t depth, bool top) {
  display::Screen& screen = graphics::OpenScreen();
  const std::uint8_t color = Graphics().Color;
  int left = std::min<int>(x1, x2), right = std::max<int>(x1, x2);
  int upper = std::min<int>(y1, y2), lower = std::max<int>(y1, y2);
  FillRectangle(screen, left, upper, right, lower);
  auto edge = [&](int ax, int ay, int bx, int by) {
    graphics::PlotLine(screen, ax, ay, bx, by, color);
  };
  edge(left, upper, right, upper);
  edge(right, upper, right, lower);
  edge(right, lower, left, lower);
  edge(left, lower, left, upper);
  if (depth > 0) {
    const int dx = depth;
    const int dy = depth * 3 / 4;
    // The right side face: its lower edge and its far edge.
    edge(right, lower, right + dx, lower - dy);
    edge(right + dx, lower - dy, right + dx, upper - dy);
    if (top) {
      // The top face: its left edge, its far edge and the edge it shares with the side face.
      edge(left, upper, left + dx, upper - dy);
      edge(left + dx, upper - dy, right + dx, upper - dy);
      edge(right, upper, right + dx, upper - dy);
    }
  }
  graphics::CountDrawing();
}

}  // namespace platform
