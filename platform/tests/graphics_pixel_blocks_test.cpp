// Saving and restoring rectangles of pixels: sizes, round trips over changed areas, partly
// off-screen rectangles, the put modes, and rectangles too large for a buffer.
#include <vector>

#include "platform/graphics.h"
#include "platform/tests/graphics_fixture.h"

namespace {

using namespace platform;

// Checks that a rectangle of pixels saved with GetImage comes back through PutImage, on the 640 x
// 350 screen. SetUp resets the platform, opens the mode and then paints a patterned picture, so a
// shifted or incomplete copy shows up. Each buffer is sized by ImageSize before GetImage fills it.
// Expected colours come either from a snapshot taken beforehand or from the picture's formula.
class GraphicsPixelBlocks : public graphicstest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    Open(VGAMed);
    // A picture in which every pixel differs from its neighbours.
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, y, (x * 3 + y * 5) % 16);
  }
};

TEST_F(GraphicsPixelBlocks, ImageSizeCountsTheCornersIn) {
  struct Case {
    int X1, Y1, X2, Y2, Size;
  } cases[] = {{0, 0, 6, 6, 4 + 49}, {10, 10, 10, 10, 5}, {6, 6, 0, 0, 53},
               {-3, -3, 3, 3, 53},   {0, 0, 99, 1, 204}};
  // The size is four bytes plus one for each pixel, off-screen ones included: corners 0,0 and 99,1
  // span 100 x 2 pixels, giving 204. Swapped corners give the same size.
  for (const Case& c : cases)
    EXPECT_EQ(ImageSize(c.X1, c.Y1, c.X2, c.Y2), c.Size) << c.X1 << "," << c.Y1;
}

TEST_F(GraphicsPixelBlocks, PutImageRestoresTheSavedRectangleExactly) {
  struct Case {
    int X1, Y1, X2, Y2;
  } cases[] = {{100, 100, 106, 106}, {7, 47, 13, 53},        {-3, -3, 3, 3},
               {636, 346, 642, 352}, {600, -10, 700, 20},    {0, 0, 200, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X1) + "," + std::to_string(c.Y1));
    std::vector<std::uint8_t> before = Snapshot();
    std::vector<std::uint8_t> saved(ImageSize(c.X1, c.Y1, c.X2, c.Y2));
    GetImage(c.X1, c.Y1, c.X2, c.Y2, saved.data());
    // Paint over the area and its surroundings, then put the pixels back.
    SetColor(1);
    // In the 7 x 7 cases radius 3 just reaches the sides: 100 to 106 has its centre at 103.
    // Anything painted outside the rectangle would not be restored and would fail the comparison.
    Circle((c.X1 + c.X2) / 2, (c.Y1 + c.Y2) / 2, 3);
    SetFillStyle(SolidFill, 14);
    Bar(c.X1 + 1, c.Y1 + 1, c.X2 - 1, c.Y2 - 1);
    PutImage(c.X1, c.Y1, saved.data(), CopyPut);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(GraphicsPixelBlocks, PutImageElsewhereCopiesAndModesCombine) {
  std::vector<std::uint8_t> saved(ImageSize(0, 0, 3, 3));
  GetImage(0, 0, 3, 3, saved.data());
  struct Case {
    std::int16_t Mode;
    int (*Combine)(int screen, int saved);
  } cases[] = {{CopyPut, [](int, int s) { return s; }},
               {XorPut, [](int d, int s) { return d ^ s; }},
               {OrPut, [](int d, int s) { return d | s; }},
               {AndPut, [](int d, int s) { return d & s; }},
               {NotPut, [](int, int s) { return 15 - s; }}};
  for (const Case& c : cases) {
    // The old colours must be read before PutImage replaces them. The modes run on the same spot
    // without a repaint, so each starts from the previous result: copy leaves s, XOR then gives 0,
    // OR gives s, AND keeps s and NOT gives 15 - s.
    std::vector<std::uint8_t> target(16);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) target[y * 4 + x] = static_cast<std::uint8_t>(GetPixel(300 + x, 200 + y));
    PutImage(300, 200, saved.data(), c.Mode);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(300 + x, 200 + y), c.Combine(target[y * 4 + x], (x * 3 + y * 5) % 16))
            << "mode " << c.Mode << " at " << x << "," << y;
    GetImage(0, 0, 3, 3, saved.data());  // unchanged source
  }
  EXPECT_EQ(GetPixel(304, 200), (304 * 3 + 200 * 5) % 16);  // nothing beyond the rectangle
}

TEST_F(GraphicsPixelBlocks, RectanglesTooLargeForABufferAreRefused) {
  EXPECT_EQ(ImageSize(0, 0, 639, 349), 0);
  EXPECT_EQ(GraphResult(), grError);
  // Far smaller than the 224,000 pixels asked for. The fill value shows that a refused GetImage
  // writes nothing, not even the leading four bytes.
  std::vector<std::uint8_t> buffer(16, 0xAB);
  GetImage(0, 0, 639, 349, buffer.data());
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(16, 0xAB));
  // This needs 65,029 bytes; a 256 x 256 square would need 65,540, more than a 16-bit size can
  // hold.
  EXPECT_EQ(ImageSize(0, 0, 254, 254), 4 + 255 * 255);  // the largest square that fits
}

}  // namespace
