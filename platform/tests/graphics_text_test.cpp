// Text of the graphics device: where the bitmap and stroked fonts put their text, how wide and
// tall it is, the labels of the ballistic program's main screen in Triplex, and the glyphs the
// fonts must have.
#include <algorithm>
#include <string>

#include "platform/core/screen.h"
#include "platform/graphics.h"
#include "platform/graphics/device.h"
#include "platform/tests/graphics_fixture.h"

namespace {

using namespace platform;
using graphicstest::Box;

class GraphicsText : public graphicstest::GraphicsTest {
 protected:
  // Draws text alone on a cleared screen and returns the box of its pixels.
  static Box Drawn(std::uint16_t font, std::uint16_t size, int x, int y, const std::string& text) {
    ClearViewPort();
    SetTextStyle(font, HorizDir, size);
    OutTextXY(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text);
    return LitBox();
  }
};

TEST_F(GraphicsText, BitmapTextHasItsTopLeftCornerAtThePoint) {
  Open(VGAMed);
  struct Case {
    std::uint16_t Size;
    std::string Text;
    int X, Y;
  } cases[] = {{1, "H", 100, 50}, {1, "HH", 0, 0}, {2, "H", 300, 200}, {3, "M", 40, 60}};
  for (const Case& c : cases) {
    Box box = Drawn(DefaultFont, c.Size, c.X, c.Y, c.Text);
    SCOPED_TRACE(c.Text + " size " + std::to_string(c.Size));
    int cell = 8 * c.Size;
    EXPECT_EQ(box.Left, c.X);  // 'H' and 'M' start in the glyph's first column
    EXPECT_EQ(box.Top, c.Y);
    EXPECT_LT(box.Right, c.X + cell * static_cast<int>(c.Text.size()));
    EXPECT_LT(box.Bottom, c.Y + cell);
    EXPECT_EQ(TextWidth(c.Text), cell * c.Text.size());
    EXPECT_EQ(TextHeight(c.Text), cell);
  }
}

TEST_F(GraphicsText, BitmapFontHasAGlyphForEveryVisibleCode) {
  Open(VGAHi);
  for (int code = 1; code < 255; ++code) {
    if (code == ' ') continue;
    Box box = Drawn(DefaultFont, 1, 10, 10, std::string(1, static_cast<char>(code)));
    EXPECT_FALSE(box.Empty()) << "code " << code;
    if (!box.Empty()) {
      EXPECT_GE(box.Left, 10);
      EXPECT_LE(box.Bottom, 17);
    }
  }
  for (int blank : {0, 32, 255})
    EXPECT_TRUE(Drawn(DefaultFont, 1, 10, 10, std::string(1, static_cast<char>(blank))).Empty());
}

TEST_F(GraphicsText, StrokedTextHangsFromThePointWithItsCapitalsJustBelow) {
  Open(VGAMed);
  for (std::uint16_t font : {TriplexFont, SmallFont, SansSerifFont, GothicFont}) {
    SCOPED_TRACE("font " + std::to_string(font));
    Box capitals = Drawn(font, 1, 200, 100, "HE");
    EXPECT_GE(capitals.Top, 101);
    EXPECT_LE(capitals.Top, 103);
    EXPECT_GE(capitals.Left, 200);
    EXPECT_LE(capitals.Left, 204);
    EXPECT_LE(capitals.Right, 200 + TextWidth("HE"));
    Box tallest = Drawn(font, 1, 200, 100, "|");
    EXPECT_GE(tallest.Top, 100);
    EXPECT_LE(tallest.Top, 101);
    EXPECT_LT(tallest.Bottom, 100 + TextHeight("|"));
    EXPECT_GE(tallest.Bottom, 100 + TextHeight("|") - 3);
  }
}

// The boxes of the main screen that the Triplex texts at size 1 must fit: text at (x, y),
// box right edge (exclusive) and the 25-pixel row below y.
TEST_F(GraphicsText, MainScreenTextsFitTheirBoxesInTriplex) {
  Open(VGAMed);
  struct Case {
    std::string Text;
    int X, Y, BoxRight;
  } cases[] = {
      {"Velocity", 20, 50, 100},     {"Angle", 20, 90, 100},
      {"Gravity", 20, 130, 100},     {"Range", 20, 170, 100},
      {"Height", 20, 210, 100},      {"Horiz V", 20, 250, 100},
      {"Vert V", 20, 290, 100},      {"Time", 355, 50, 435},
      {"Mass", 355, 90, 435},        {"Energy", 355, 130, 435},
      {"Max X", 355, 170, 435},      {"Max Y", 355, 210, 435},
      {"1250.00", 440, 130, 535},    {"640.00", 440, 170, 535},
      {"255.10", 105, 170, 250},     {"45.00\xF8", 105, 90, 315},
      {"m/S\xFD", 254, 130, 315},    {"kg/mS\xFD", 539, 130, 615},
      {"kg", 539, 90, 600},          {"View Spreadsheet", 355, 250, 550},
      {"View Projectile", 355, 290, 550},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Box box = Drawn(TriplexFont, 1, c.X, c.Y, c.Text);
    EXPECT_GE(box.Left, c.X);
    EXPECT_LT(box.Right, c.BoxRight);
    EXPECT_GE(box.Top, c.Y - 1);
    EXPECT_LT(box.Bottom, c.Y + 25);
    EXPECT_LE(box.Right, c.X + TextWidth(c.Text));
  }
  // About 10 pixels of advance per character.
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_GE(TextWidth("Velocity"), 70);
  EXPECT_LE(TextWidth("Velocity"), 80);
  EXPECT_LE(TextHeight("H"), 25);
}

TEST_F(GraphicsText, LargerSizesScaleInProportion) {
  Open(VGAHi);
  for (std::uint16_t font : {TriplexFont, SmallFont, SansSerifFont, GothicFont}) {
    SetTextStyle(font, HorizDir, 1);
    int one = TextWidth("Energy");
    for (std::uint16_t size = 2; size <= 4; ++size) {
      SetTextStyle(font, HorizDir, size);
      EXPECT_NEAR(TextWidth("Energy"), size * one, size) << "font " << font << " size " << size;
    }
  }
}

TEST_F(GraphicsText, DegreeAndSuperscriptTwoAreSmallRaisedGlyphs) {
  Open(VGAMed);
  for (std::uint16_t font : {DefaultFont, TriplexFont, SmallFont, SansSerifFont, GothicFont}) {
    for (const char* glyph : {"\xF8", "\xFD"}) {
      SCOPED_TRACE("font " + std::to_string(font) + " code " +
                   std::to_string(static_cast<unsigned char>(glyph[0])));
      Box capital = Drawn(font, 1, 100, 100, "H");
      Box raised = Drawn(font, 1, 100, 100, glyph);
      ASSERT_FALSE(raised.Empty());
      EXPECT_GT(TextWidth(glyph), 0);
      // In the upper part of the capitals' height.
      EXPECT_GE(raised.Top, capital.Top - 1);
      EXPECT_LE(raised.Bottom, (capital.Top + capital.Bottom) / 2 + 1);
    }
  }
}

// Every printable glyph of a stroked font lies within its own advance, so the next character
// starts after it, never over it (the source font gives one glyph, Triplex "J", no width).
TEST_F(GraphicsText, EveryStrokedGlyphFitsItsAdvance) {
  Open(VGAHi);
  std::string printable;
  for (int code = 33; code <= 126; ++code) printable += static_cast<char>(code);
  printable += "\xF8\xFD";
  for (std::uint16_t font : {TriplexFont, SmallFont, SansSerifFont, GothicFont})
    for (std::uint16_t size : {1, 4})
      for (char code : printable) {
        const std::string glyph(1, code);
        SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size) + " '" +
                     glyph + "'");
        const Box drawn = Drawn(font, size, 100, 100, glyph);
        ASSERT_FALSE(drawn.Empty());
        EXPECT_GE(drawn.Left, 100);
        EXPECT_LE(drawn.Right, 100 + TextWidth(glyph));
      }
}

TEST_F(GraphicsText, CharactersWithoutAStrokedGlyphDrawAndAdvanceNothing) {
  Open(VGAHi);
  for (std::uint16_t font : {TriplexFont, SmallFont, SansSerifFont, GothicFont}) {
    SCOPED_TRACE("font " + std::to_string(font));
    EXPECT_TRUE(Drawn(font, 1, 50, 50, "\r\n\x01\x7F\x80").Empty());
    EXPECT_EQ(TextWidth("\r\n\x01\x7F\x80"), 0);
    EXPECT_EQ(TextWidth("A\rB"), TextWidth("AB"));
    ClearViewPort();
    OutTextXY(50, 50, "AB");
    auto plain = Snapshot();
    ClearViewPort();
    OutTextXY(50, 50, "A\rB");
    EXPECT_EQ(Snapshot(), plain);
  }
}

TEST_F(GraphicsText, TextTakesTheCurrentColourAndIsClipped) {
  Open(VGAHi);
  SetColor(14);
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(600, 470, "Clipped text");
  OutTextXY(-30, -10, "Left");
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x) {
      std::uint16_t pixel = GetPixel(x, y);
      ASSERT_TRUE(pixel == 0 || pixel == 14);
    }
  EXPECT_GT(LitCount(), 0);
}

TEST_F(GraphicsText, FontNumbersAboveFourFallBackToTheBitmapFont) {
  Open(VGAHi);
  SetTextStyle(9, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(TextWidth("AB"), 16);
  EXPECT_EQ(TextHeight("AB"), 8);
}

// The main screen of the ballistic program drawn as it lays itself out, written as a PNG to
// look at, and checked for the title and rows inside the panel.
TEST_F(GraphicsText, MainScreenMockLaysOutInsideThePanel) {
  Open(VGAMed);
  auto drawBox = [](int x, int y, int width, int height, int colour) {
    SetFillStyle(SolidFill, static_cast<std::uint16_t>(colour));
    Bar3D(x, y, x + width, y + height, 10, TopOn);
  };
  drawBox(10, 10, 615, 330, 7);
  SetTextStyle(TriplexFont, HorizDir, 1);
  SetColor(1);
  OutTextXY(150, 15, "K E L V A R O");
  SetColor(15);
  struct Row {
    const char *Label, *Value, *Unit;
  } left[] = {{"Velocity", "50.00", "m/S"},     {"Angle", "45.00\xF8", nullptr},
              {"Gravity", "9.80", "m/S\xFD"},   {"Range", "255.10", "m"},
              {"Height", "63.78", "m"},         {"Horiz V", "35.36", "m/S"},
              {"Vert V", "35.36", "m/S"}},
    right[] = {{"Time", "7.22", "S"},   {"Mass", "1.00", "kg"}, {"Energy", "1250.00", "kg/mS\xFD"},
               {"Max X", "640.00", "m"}, {"Max Y", "350.00", "m"}};
  for (int i = 0; i < 7; ++i) {
    int y = 50 + 40 * i;
    drawBox(15, y, 85, 25, 4);
    OutTextXY(20, y, left[i].Label);
    drawBox(100, y, left[i].Unit ? 150 : 215, 25, 4);
    OutTextXY(105, y, left[i].Value);
    if (left[i].Unit) {
      drawBox(250, y, 65, 25, 4);
      OutTextXY(254, y, left[i].Unit);
    }
  }
  for (int i = 0; i < 5; ++i) {
    int y = 50 + 40 * i;
    drawBox(350, y, 85, 25, 4);
    OutTextXY(355, y, right[i].Label);
    drawBox(435, y, 100, 25, 4);
    OutTextXY(440, y, right[i].Value);
    drawBox(535, y, i == 2 ? 80 : 65, 25, 4);
    OutTextXY(539, y, right[i].Unit);
  }
  drawBox(350, 250, 200, 25, 4);
  OutTextXY(355, 250, "View Spreadsheet");
  drawBox(350, 290, 200, 25, 4);
  OutTextXY(355, 290, "View Projectile");

  std::string path = ::testing::TempDir() + "main_screen_mock.png";
  std::string whyNot;
  ASSERT_TRUE(graphics::WritePng(platform::graphics::Graphics().Screen, path, whyNot)) << whyNot;

  // The title in blue within the panel above the first row.
  int blue = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 150; x < 625; ++x) blue += GetPixel(x, y) == 1;
  EXPECT_GT(blue, 50);
  for (int x = 0; x < 640; ++x) EXPECT_NE(GetPixel(x, 45), 1) << x;  // the title ends above row 45
}

// Text drawn is kept as the screen's words, in its box, for a page's screen readers: until it is
// drawn over, filled over or cleared.
TEST_F(GraphicsText, TextDrawnStandsAsTheScreensWordsUntilCoveredOrCleared) {
  Open(VGAMed);
  display::Screen& screen = graphics::Graphics().Screen;
  screen.KeepsWords = true;
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(10, 20, "Velocity");
  OutTextXY(10, 40, "   ");
  OutTextXY(100, 40, "50.00");
  ASSERT_EQ(screen.Words.size(), 2u);
  EXPECT_EQ(screen.Words[0].Text, "Velocity");
  EXPECT_EQ(screen.Words[0].X, 10);
  EXPECT_EQ(screen.Words[0].Y, 20);
  EXPECT_EQ(screen.Words[0].Width, 64);
  EXPECT_EQ(screen.Words[0].Height, 8);
  SetFillStyle(SolidFill, 1);
  Bar(90, 30, 200, 60);
  ASSERT_EQ(screen.Words.size(), 1u);
  EXPECT_EQ(screen.Words[0].Text, "Velocity");
  ClearViewPort();
  EXPECT_TRUE(screen.Words.empty());
}

}  // namespace
