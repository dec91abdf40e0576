// The drawing primitives, pixel for pixel: lines and their end points, clipping, bars and their
// corners, the 3-D bar's side and top, circles, pixels and clearing the screen.
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/tests/graphics_fixture.h"

namespace {

using namespace platform;
using Points = std::set<std::pair<int, int>>;

// Draws each primitive on a 640 x 480 screen and compares the pixels it leaves with listed points,
// a reference loop, geometric rules or a digest. SetUp resets the platform before opening the
// mode, and the test for tall pixels reopens the screen in another one. Colour, fill style and
// write mode persist between calls, so the order of the setting calls matters. Tests that draw
// several shapes clear the screen between them when they read back the whole of it.
class GraphicsPrimitives : public graphicstest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    Open(VGAHi);
  }
  // Scans the whole screen through GetPixel and collects every pixel whose colour is not 0, so the
  // comparison catches stray pixels as well as missing ones. Anything drawn in colour 0 does not
  // appear in the set.
  static Points Lit() {
    Points points;
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x)
        if (GetPixel(x, y) != 0) points.insert({x, y});
    return points;
  }
};

TEST_F(GraphicsPrimitives, LinesSetExactlyTheirPixels) {
  struct Case {
    int X1, Y1, X2, Y2;
    Points Expected;
  } cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {4, 7, 4, 4, {{4, 4}, {4, 5}, {4, 6}, {4, 7}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // either way round
      {10, 10, 11, 14, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}}},
  };
  for (const Case& c : cases) {
    ClearViewPort();
    Line(c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(Lit(), c.Expected) << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2;
  }
}

TEST_F(GraphicsPrimitives, LinesOfOneDirectionInARowSetTheirOwnPixels) {
  // Lines running the same way drawn one after another, each a multiple of its direction
  // (long and short, up and down the screen, steep and flat), against the textbook loop: each
  // line from its left end, both coordinates stepped on the doubled error.
  auto reference = [](int x1, int y1, int x2, int y2) {
    // Starting from the left end, or from the top of a vertical line, makes the result independent
    // of the order in which the ends are given.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) std::swap(x1, x2), std::swap(y1, y2);
    // dy is kept negative so that one error term serves both axes; sy alone carries the vertical
    // direction.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sy = y1 < y2 ? 1 : -1;
    Points points;
    for (int error = dx + dy, x = x1, y = y1;;) {
      points.insert({x, y});
      if (x == x2 && y == y2) return points;
      const int twice = 2 * error;
      // Both tests use the value of twice taken before either step, so one pass can move
      // diagonally. For 0,0 to 4,2 the error starts at 2 and twice is 4: both tests hold, and the
      // next point is 1,1.
      if (twice >= dy) error += dy, ++x;
      if (twice <= dx) error += dx, y += sy;
    }
  };
  const std::pair<int, int> directions[] = {{3, -2}, {3, 2}, {2, 5}, {-4, 1}, {5, 5},
                                            {1, 0},  {0, 1}, {6, -1}, {1, -6}, {5, 3}};
  for (const auto& [ux, uy] : directions) {
    for (const int times : {1, 7, 2, 13, 1, 31, 4}) {
      // Centres the line near 300,240. The longest reach is 6 * 31 = 186 pixels, so no line
      // touches the screen's edge and clipping plays no part here.
      const int x = 300 - ux * times / 2, y = 240 - uy * times / 2;
      ClearViewPort();
      Line(x, y, x + ux * times, y + uy * times);
      ASSERT_EQ(Lit(), reference(x, y, x + ux * times, y + uy * times))
          << "(" << ux << ", " << uy << ") times " << times;
    }
  }
}

// Clipping must not shift the pixels that remain: the diagonal from -10,-10 still passes through
// 0,0 and 10,10. The line from -32768 to 32767 has a length that does not fit in a signed 16-bit
// value, and the last two cases lie just one column or row outside the screen.
TEST_F(GraphicsPrimitives, LinesAreClippedToTheScreen) {
  auto row = [](int y, int from, int to) {
    Points points;
    for (int x = from; x <= to; ++x) points.insert({x, y});
    return points;
  };
  auto column = [](int x, int from, int to) {
    Points points;
    for (int y = from; y <= to; ++y) points.insert({x, y});
    return points;
  };
  Points diagonal;
  for (int i = 0; i <= 10; ++i) diagonal.insert({i, i});
  struct Case {
    int X1, Y1, X2, Y2;
    Points Expected;
  } cases[] = {
      {-100, 5, 100, 5, row(5, 0, 100)},
      {600, 479, 700, 479, row(479, 600, 639)},
      {-32768, 0, 32767, 0, row(0, 0, 639)},
      {7, -20, 7, 3, column(7, 0, 3)},
      {639, 470, 639, 32000, column(639, 470, 479)},
      {-10, -10, 10, 10, diagonal},
      {-50, -50, -1, -1, {}},
      {640, 0, 700, 479, {}},
      {0, 480, 639, 480, {}},
  };
  for (const Case& c : cases) {
    ClearViewPort();
    Line(c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(Lit(), c.Expected) << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2;
  }
}

TEST_F(GraphicsPrimitives, FansOfLinesInEveryDirectionAreAsPinned) {
  // Fans of lines from points on and off the screen to the edges of a box around it and of one
  // inside it, in every direction and length, many of them clipped: in XOR mode, so that a
  // pixel set twice or missed shows, then in copy mode over it. The digest is FNV-1a over the
  // 640 x 480 colours.
  const std::pair<int, int> centres[] = {{320, 240}, {0, 0}, {639, 479}, {-60, 200},
                                         {700, -40}, {17, 470}, {5000, 300}};
  // The order of these points is part of the pinned result, because each line takes the next
  // colour and later lines cross earlier ones. Adding, removing or reordering ends changes what
  // the digests cover.
  std::vector<std::pair<int, int>> ends;
  for (int x = -120; x <= 760; x += 11) ends.push_back({x, -90}), ends.push_back({x, 570});
  for (int y = -90; y <= 570; y += 7) ends.push_back({-120, y}), ends.push_back({760, y});
  for (int x = 2; x <= 637; x += 9) ends.push_back({x, 3}), ends.push_back({x, 476});
  for (int y = 3; y <= 476; y += 5) ends.push_back({1, y}), ends.push_back({638, y});
  // Up to 40 columns across and 13 rows down from 300,200.
  for (int i = 0; i <= 40; ++i) ends.push_back({300 + i, 200 + i / 3});  // short ones
  struct Case {
    std::int16_t Mode;
    std::uint64_t Digest;
  } cases[] = {{XorPut, 0xfe8c64a2be9abbbfull}, {CopyPut, 0x9aa5983a616a253aull}};
  int colour = 1;
  for (const Case& c : cases) {
    SetWriteMode(c.Mode);
    for (const auto& [cx, cy] : centres) {
      for (const auto& [ex, ey] : ends) {
        // Cycles through 1 to 15 and back to 1, never 0, which would change nothing in XOR mode.
        // The cycle carries on from the first mode into the second.
        SetColor(colour = colour % 15 + 1);
        Line(cx, cy, ex, ey);
      }
    }
    std::uint64_t digest = 0xcbf29ce484222325ull;
    // Each step depends on the digest so far, so the same colours in other places give another
    // value. The unsigned product wraps at 64 bits as intended.
    for (const auto pixel : Snapshot()) digest = (digest ^ pixel) * 0x100000001b3ull;
    EXPECT_EQ(digest, c.Digest) << "mode " << c.Mode << ": 0x" << std::hex << digest;
  }
}

TEST_F(GraphicsPrimitives, LinesTakeTheColourAndXorModeUndoesThem) {
  SetColor(5);
  Line(0, 0, 9, 0);
  EXPECT_EQ(GetPixel(9, 0), 5);
  SetWriteMode(XorPut);
  SetColor(3);
  Line(0, 0, 9, 0);
  // 5 XOR 3 is 6, and drawing the same line again gives 6 XOR 3 = 5, the first colour.
  EXPECT_EQ(GetPixel(0, 0), 5 ^ 3);
  Line(0, 0, 9, 0);
  EXPECT_EQ(GetPixel(4, 0), 5);
  // Back in copy mode the same line replaces the 5 with 3 instead of combining with it.
  SetWriteMode(CopyPut);
  Line(0, 0, 9, 0);
  EXPECT_EQ(GetPixel(4, 0), 3);
}

TEST_F(GraphicsPrimitives, BarsFillCornersIncludedWithNoOutline) {
  struct Case {
    int X1, Y1, X2, Y2;
    int Left, Top, Right, Bottom;  // the filled part on the screen
  } cases[] = {{10, 20, 30, 40, 10, 20, 30, 40},
               {30, 40, 10, 20, 10, 20, 30, 40},
               {5, 5, 5, 5, 5, 5, 5, 5},
               {-5, -8, 3, 3, 0, 0, 3, 3},
               {630, 470, 700, 600, 630, 470, 639, 479},
               {-32768, -32768, 32767, 32767, 0, 0, 639, 479}};
  // The drawing colour differs from the fill colour, so an outline would show at the corners
  // checked below.
  SetColor(15);
  SetFillStyle(SolidFill, 2);
  for (const Case& c : cases) {
    ClearViewPort();
    Bar(c.X1, c.Y1, c.X2, c.Y2);
    SCOPED_TRACE(std::to_string(c.X1) + "," + std::to_string(c.Y1));
    graphicstest::Box box = LitBox();
    EXPECT_EQ(box.Left, c.Left);
    EXPECT_EQ(box.Top, c.Top);
    EXPECT_EQ(box.Right, c.Right);
    EXPECT_EQ(box.Bottom, c.Bottom);
    // The box alone would accept a bar with holes; the count requires it to be solid. For 10,20 to
    // 30,40 that is 21 * 21 = 441 pixels.
    EXPECT_EQ(LitCount(), (c.Right - c.Left + 1) * (c.Bottom - c.Top + 1));
    EXPECT_EQ(GetPixel(c.Left, c.Top), 2);  // fill colour only, no outline
    EXPECT_EQ(GetPixel(c.Right, c.Bottom), 2);
  }
  ClearViewPort();
  // This bar ends one column left of the screen, so clipping must drop it rather than press it
  // into column 0.
  Bar(-50, -50, -1, 479);
  EXPECT_EQ(LitCount(), 0);
}

// Depth 10 moves the far edges 10 columns right and 10 * 3 / 4 = 7 rows up, so the corner 200,150
// goes to 210,143. Halfway along a slanted edge the exact rise is 3.5 rows, and the upper row is
// expected: 146 for the lower edge of the side, 96 for the top's edges.
TEST_F(GraphicsPrimitives, Bar3DFillsOutlinesAndDrawsItsSideAndTop) {
  SetColor(15);
  SetFillStyle(SolidFill, 4);
  Bar3D(100, 100, 200, 150, 10, TopOn);
  struct Case {
    int X, Y, Colour;
    const char* What;
  } cases[] = {
      {150, 125, 4, "inside"},
      {100, 100, 15, "top-left corner"},
      {200, 100, 15, "top-right corner"},
      {100, 150, 15, "bottom-left corner"},
      {200, 150, 15, "bottom-right corner"},
      {150, 100, 15, "top edge"},
      {100, 125, 15, "left edge"},
      {210, 143, 15, "side: lower far corner (depth, depth * 3 / 4)"},
      {210, 93, 15, "side: upper far corner"},
      {210, 120, 15, "side: far edge"},
      {205, 146, 15, "side: lower edge"},
      {110, 93, 15, "top: far left corner"},
      {150, 93, 15, "top: far edge"},
      {205, 96, 15, "top: edge shared with the side"},
      {105, 96, 15, "top: left edge"},
      {150, 97, 0, "top face not filled"},
      {205, 125, 0, "side face not filled"},
      {211, 120, 0, "beyond the side"},
      {150, 92, 0, "above the top"},
      {99, 125, 0, "left of the bar"},
      {150, 151, 0, "below the bar"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPixel(c.X, c.Y), c.Colour) << c.What;

  ClearViewPort();
  // Without the top, the upper slanted edge at 205,96 goes too, although it also borders the side.
  Bar3D(100, 100, 200, 150, 10, false);
  EXPECT_EQ(GetPixel(210, 93), 15) << "the side's far edge still rises";
  EXPECT_EQ(GetPixel(150, 93), 0) << "no top";
  EXPECT_EQ(GetPixel(110, 93), 0) << "no top";
  EXPECT_EQ(GetPixel(205, 96), 0) << "no top";

  ClearViewPort();
  // The front's left edge is off the screen, so column 0 shows the fill colour and not the
  // outline.
  Bar3D(-20, 10, 5, 40, 10, TopOn);  // clipped, and the part on the screen is right
  EXPECT_EQ(GetPixel(5, 40), 15);
  EXPECT_EQ(GetPixel(0, 20), 4);
  EXPECT_EQ(GetPixel(15, 20), 15);  // the side's far edge at x = 5 + 10
  EXPECT_EQ(GetPixel(0, 3), 15);    // the top's far edge at y = 10 - 7
}

TEST_F(GraphicsPrimitives, CirclesAreRoundOutlinesOnSquarePixels) {
  for (int radius : {1, 3, 10, 57}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    ClearViewPort();
    SetColor(11);
    Circle(320, 240, static_cast<std::uint16_t>(radius));
    Points lit = Lit();
    // The four extreme points must be hit exactly; the distance check below would also accept a
    // circle slightly too small or too large.
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{radius, 0}, {-radius, 0}, {0, radius}, {0, -radius}})
      EXPECT_TRUE(lit.count({320 + dx, 240 + dy})) << dx << "," << dy;
    EXPECT_FALSE(lit.count({320, 240}));
    for (auto [x, y] : lit) {
      int dx = x - 320, dy = y - 240;
      double distance = std::sqrt(dx * dx + dy * dy);
      // Three quarters of a pixel leaves room for rounding to the grid but rejects a filled disc
      // or a second ring.
      EXPECT_NEAR(distance, radius, 0.75) << dx << "," << dy;
      // Symmetric about both axes and the diagonal.
      EXPECT_TRUE(lit.count({320 - dx, 240 + dy}) && lit.count({320 + dx, 240 - dy}) &&
                  lit.count({320 + dy, 240 + dx}))
          << dx << "," << dy;
      EXPECT_EQ(GetPixel(x, y), 11);
    }
  }
  ClearViewPort();
  // Radius 0 still draws one pixel, the centre.
  Circle(100, 100, 0);
  EXPECT_EQ(Lit(), (Points{{100, 100}}));
}

TEST_F(GraphicsPrimitives, CirclesOnTallPixelsAreShorterInRows) {
  // SetUp has already opened the 640 x 480 mode, so it is closed before the 640 x 350 one is
  // opened.
  CloseGraph();
  Open(VGAMed);
  struct Case {
    int Radius, RowRadius;
  } cases[] = {{3, 2}, {10, 7}, {40, 29}, {100, 73}};
  for (const Case& c : cases) {
    ClearViewPort();
    Circle(300, 170, static_cast<std::uint16_t>(c.Radius));
    graphicstest::Box box = LitBox();
    EXPECT_EQ(box.Left, 300 - c.Radius) << c.Radius;
    EXPECT_EQ(box.Right, 300 + c.Radius) << c.Radius;
    EXPECT_EQ(box.Top, 170 - c.RowRadius) << c.Radius;
    EXPECT_EQ(box.Bottom, 170 + c.RowRadius) << c.Radius;
  }
  // The pointer's circle stays inside its saved 7 x 7 square.
  ClearViewPort();
  Circle(10, 50, 3);
  graphicstest::Box box = LitBox();
  EXPECT_GE(box.Left, 7);
  EXPECT_LE(box.Right, 13);
  EXPECT_GE(box.Top, 47);
  EXPECT_LE(box.Bottom, 53);
}

TEST_F(GraphicsPrimitives, CirclesAreClipped) {
  // Only the quarter with x and y at 0 or above is on the screen, and it must keep its true
  // distance from the corner.
  Circle(0, 0, 20);
  Points lit = Lit();
  EXPECT_TRUE(lit.count({20, 0}));
  EXPECT_TRUE(lit.count({0, 20}));
  for (auto [x, y] : lit) EXPECT_NEAR(std::sqrt(x * x + y * y), 20, 0.75);
  ClearViewPort();
  // This circle reaches no further than column and row -50, so nothing of it is visible.
  Circle(-100, -100, 50);
  EXPECT_TRUE(Lit().empty());
  // The largest 16-bit radius; read as a signed value it would become -1.
  Circle(320, 240, 65535);  // far larger than the screen: nothing on it
  EXPECT_TRUE(Lit().empty());
}

TEST_F(GraphicsPrimitives, PixelsOffTheScreenAreIgnored) {
  PutPixel(-1, 0, 15);
  // One column past the end. In a buffer stored row by row an unchecked write here would land on
  // 0,1, and the write to row 480 would fall beyond the buffer.
  PutPixel(640, 0, 15);
  PutPixel(0, 480, 15);
  PutPixel(-32768, 32767, 15);
  EXPECT_TRUE(Lit().empty());
  // Reading outside the screen gives colour 0, the same as a blank pixel.
  EXPECT_EQ(GetPixel(-1, 0), 0);
  EXPECT_EQ(GetPixel(700, 700), 0);
  // The last column and row are still inside, which guards against a limit set one too low.
  PutPixel(639, 479, 9);
  EXPECT_EQ(GetPixel(639, 479), 9);
}

TEST_F(GraphicsPrimitives, ClearViewPortBlanksTheWholeScreen) {
  SetFillStyle(SolidFill, 14);
  // Every pixel is lit first, so a strip missed by the clearing would be counted.
  Bar(0, 0, 639, 479);
  ClearViewPort();
  EXPECT_EQ(LitCount(), 0);
}

}  // namespace
