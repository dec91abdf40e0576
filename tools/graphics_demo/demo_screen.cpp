// The demo screen: colour swatches, 3-D boxes with Triplex labels, the four stroked fonts, the
// bitmap font with code page 437 symbols, a fan of lines, rings of circles, a spiral of pixels
// in colours up to 60, and a copy of a piece of the screen made with GetImage / PutImage.
#include "tools/graphics_demo/demo_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace graphicsdemo {
namespace {

using namespace platform;

// The front face runs from (x, y) to (x + width, y + height), with a depth of 10 on top of that.
// The fill style stays changed afterwards, while the drawing colour is whatever the caller has
// set.
void DrawBox(int x, int y, int width, int height, int colour) {
  SetFillStyle(SolidFill, static_cast<std::uint16_t>(colour));
  Bar3D(x, y, x + width, y + height, 10, TopOn);
}

void DrawSwatches() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int colour = 0; colour < 16; ++colour) {
    // Swatches are 38 apart and 33 wide, which leaves a gap between them; the last one runs from
    // 582 to 615, just inside the rule drawn below.
    int x = 12 + colour * 38;
    SetFillStyle(SolidFill, static_cast<std::uint16_t>(colour));
    Bar(x, 32, x + 33, 50);
    // Black digits go on colour 7 and on 10 to 15, white ones on the rest.
    SetColor(colour == 15 || colour == 14 || colour == 7 || colour >= 10 ? 0 : 15);
    OutTextXY(static_cast<std::int16_t>(x + 9), 38, std::to_string(colour));
  }
  SetColor(7);
  Line(12, 53, 619, 53);
}

// Each label follows its box, because the box's fill would cover text drawn earlier. The boxes of
// a row share edges: 15 + 85 = 100 and 100 + 150 = 250.
void DrawBoxes() {
  SetColor(15);
  SetTextStyle(TriplexFont, HorizDir, 1);
  DrawBox(15, 75, 85, 25, 4);
  OutTextXY(20, 75, "Velocity");
  DrawBox(100, 75, 150, 25, 4);
  OutTextXY(105, 75, "50.00");
  DrawBox(250, 75, 65, 25, 4);
  OutTextXY(254, 75, "m/S");
  DrawBox(15, 115, 85, 25, 4);
  OutTextXY(20, 115, "Angle");
  // The angle has no unit box, so its value box takes both columns: 150 + 65 = 215, ending at 315
  // like the other rows.
  DrawBox(100, 115, 215, 25, 4);
  OutTextXY(105, 115, "45.00\xF8");
  DrawBox(15, 155, 85, 25, 4);
  OutTextXY(20, 155, "Gravity");
  DrawBox(100, 155, 150, 25, 4);
  OutTextXY(105, 155, "9.80");
  DrawBox(250, 155, 65, 25, 4);
  OutTextXY(254, 155, "m/S\xFD");
}

void DrawFonts() {
  struct Sample {
    std::uint16_t Font;
    std::uint16_t Size;
    int Y;
    int Colour;
    const char* Text;
  } samples[] = {{TriplexFont, 1, 66, 14, "Triplex: Range 255.10 m"},
                 {SmallFont, 1, 88, 11, "Small: the quick brown fox jumps"},
                 {SansSerifFont, 1, 102, 10, "SansSerif: Energy 1250.00 kg/mS\xFD"},
                 {GothicFont, 1, 124, 13, "Gothic: View Projectile"},
                 {TriplexFont, 2, 145, 12, "Size 2 Triplex"}};
  for (const Sample& s : samples) {
    SetColor(static_cast<std::uint16_t>(s.Colour));
    SetTextStyle(s.Font, HorizDir, s.Size);
    OutTextXY(340, static_cast<std::int16_t>(s.Y), s.Text);
  }
  SetColor(15);
  SetTextStyle(DefaultFont, HorizDir, 1);
  // A hex escape takes in every hex digit after it, so the space behind \xF8 also keeps the 9 out
  // of the code.
  OutTextXY(340, 186, "8x8: 45.00\xF8 9.80 m/S\xFD \x01\x02\x03\x04\x05\x06 \xB0\xB1\xB2\xDB");
  OutTextXY(340, 196, "\xC9\xCD\xCD\xCB\xCD\xCD\xBB \xE0\xE1\xE3\xE4\xE6\xEA \xF1\xF6\xF7\xFB\xEC \x9B\x9C\x9D\x81\x82\x84");
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetColor(9);
  OutTextXY(340, 208, "Size 2 \x0E\x0F");
}

void DrawLineFan() {
  const int cx = 75, cy = 270;
  // 32 steps of pi / 16 make one full turn on an ellipse of 60 by 45. Step 8 points straight down,
  // to (75, 315). The colours cycle through 1 to 15 and leave out 0.
  for (int i = 0; i < 32; ++i) {
    double angle = i * 3.14159265358979 / 16;
    SetColor(static_cast<std::uint16_t>(i % 15 + 1));
    Line(cx, cy, static_cast<std::int16_t>(cx + std::lround(60 * std::cos(angle))),
         static_cast<std::int16_t>(cy + std::lround(45 * std::sin(angle))));
  }
}

void DrawCircles() {
  // Radii 8 to 56 give seven rings in colours 9 to 15.
  for (int radius = 8; radius <= 56; radius += 8) {
    SetColor(static_cast<std::uint16_t>(radius / 8 + 8));
    Circle(205, 270, static_cast<std::uint16_t>(radius));
  }
}

void DrawPixelSpiral() {
  for (int step = 0; step < 3000; ++step) {
    // t is both the angle and the distance from the centre, so the arm widens evenly. It ends near
    // 60, about 51 pixels out across and 37 down.
    double t = step * 0.02;
    int x = 320 + static_cast<int>(std::lround(std::cos(t) * t * 0.85));
    int y = 280 + static_cast<int>(std::lround(std::sin(t) * t * 0.62));
    PutPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
             static_cast<std::uint16_t>(step / 50 + 1));  // colours 1 to 60
  }
}

// The circles' middle, copied beside the spiral.
void CopyAPiece() {
  // The buffer is sized from the same corners that GetImage gets; change them together. Their
  // middle is (205, 270), the circles' centre, so DrawCircles has to run before this.
  std::vector<std::uint8_t> piece(ImageSize(170, 240, 240, 300));
  GetImage(170, 240, 240, 300, piece.data());
  PutImage(420, 240, piece.data(), CopyPut);
  SetColor(7);
  SetTextStyle(SmallFont, HorizDir, 1);
  OutTextXY(420, 228, "PutImage copy");
}

}  // namespace

void DrawDemoScreen() {
  ClearViewPort();
  SetColor(15);
  SetTextStyle(TriplexFont, HorizDir, 1);
  OutTextXY(12, 4, "Graphics device: every operation on 640 x 350");
  DrawSwatches();
  DrawBoxes();
  DrawFonts();
  DrawLineFan();
  DrawCircles();
  DrawPixelSpiral();
  CopyAPiece();
  // CopyAPiece leaves the small font and colour 7 in force, so both are set again.
  SetColor(15);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(500, 338, "Press a key");
}

}  // namespace graphicsdemo
