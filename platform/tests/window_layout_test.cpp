// The window's geometry: the 4:3 picture in any window, the default size, and the mouse's way
// from a window position to the program's cell.
#include "platform/display/window/window_layout.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_mouse.h>

#include "platform/display/window/window_input.h"

namespace platform::display {
namespace {

TEST(WindowLayout, ScreenKeepsItsShapeInAnyWindow) {
  struct Case {
    int AreaWidth, AreaHeight;
    Rect Expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},       // exactly 4:3
      {1280, 720, {160, 0, 960, 720}},    // wide: bars left and right
      {800, 900, {0, 150, 800, 600}},     // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},       // one spare column, left over on the right
      {1001, 750, {0, 0, 1000, 750}},
      {322, 240, {1, 0, 320, 240}},
      {3840, 2160, {480, 0, 2880, 2160}},
      {0, 480, {0, 0, 0, 0}},             // minimised
  };
  for (const Case& c : cases) {
    const Rect shown = FitScreenShape(c.AreaWidth, c.AreaHeight);
    EXPECT_EQ(shown.X, c.Expected.X) << c.AreaWidth << "x" << c.AreaHeight;
    EXPECT_EQ(shown.Y, c.Expected.Y) << c.AreaWidth << "x" << c.AreaHeight;
    EXPECT_EQ(shown.Width, c.Expected.Width) << c.AreaWidth << "x" << c.AreaHeight;
    EXPECT_EQ(shown.Height, c.Expected.Height) << c.AreaWidth << "x" << c.AreaHeight;
  }
}

TEST(WindowLayout, DefaultSizeFitsTheDesktop) {
  struct Case {
    int DesktopWidth, DesktopHeight;
    int Width, Height;
  };
  const Case cases[] = {
      {1920, 1080, 1280, 960},   // room for twice 640 x 480: no blending at all
      {2560, 1440, 1280, 960},   // three times would not leave room for the frame
      {3840, 2160, 2560, 1920},  // the largest whole multiple
      {1920, 1050, 1280, 960},   // a desktop's panel still leaves room for twice
      {1330, 1200, 960, 720},    // twice leaves no room for the frame: the comfortable size
      {1366, 768, 868, 651},   // 85% of the height
      {1024, 768, 868, 651},
      {800, 600, 680, 510},
      {640, 1024, 576, 432},   // narrow portrait desktop: 90% of the width
      {320, 200, 320, 240},    // never below 320 x 240
      {0, 0, 960, 720},        // unknown desktop
  };
  for (const Case& c : cases) {
    const Size size = DefaultWindowSize(c.DesktopWidth, c.DesktopHeight);
    EXPECT_EQ(size.Width, c.Width) << c.DesktopWidth << "x" << c.DesktopHeight;
    EXPECT_EQ(size.Height, c.Height) << c.DesktopWidth << "x" << c.DesktopHeight;
    EXPECT_EQ(size.Width * 3, size.Height * 4) << "4:3 for " << c.DesktopWidth;
  }
}

TEST(WindowLayout, WindowPositionToScreenPixel) {
  const Rect shown{160, 0, 960, 720};  // a 1280 x 720 window, pillarboxed
  struct Case {
    int ScreenWidth, ScreenHeight, WindowX, WindowY;
    PixelPosition Expected;
  };
  const Case cases[] = {
      {640, 350, 160, 0, {0, 0}},
      {640, 350, 161, 2, {0, 0}},          // within the first pixel (1.5 x 2.06 window pixels)
      {640, 350, 162, 3, {1, 1}},
      {640, 350, 1119, 719, {639, 349}},   // last window pixel of the picture
      {640, 350, 640, 360, {320, 175}},    // centre
      {640, 350, 10, 300, {0, 145}},       // on the left bar: clamped to the edge
      {640, 350, 1270, 300, {639, 145}},   // on the right bar
      {640, 350, -40, -40, {0, 0}},        // outside the window (mouse held down and dragged)
      {640, 480, 640, 360, {320, 240}},
      {640, 480, 1119, 719, {639, 479}},
  };
  for (const Case& c : cases) {
    const PixelPosition pixel =
        ScreenPixelAt(shown, c.ScreenWidth, c.ScreenHeight, c.WindowX, c.WindowY);
    EXPECT_EQ(pixel.X, c.Expected.X) << c.WindowX << "," << c.WindowY;
    EXPECT_EQ(pixel.Y, c.Expected.Y) << c.WindowX << "," << c.WindowY;
  }
}

TEST(WindowLayout, CellNearestToTheProgramsDrawnPointer) {
  // The pointer's centre for cell (column, row) is drawn at (7 * column + 10, 11 * row + 50).
  const PointerLayout pointer{true, 10, 50, 7, 11};
  struct Case {
    PixelPosition Pixel;
    Cell Expected;
  };
  const Case cases[] = {
      {{10, 50}, {0, 0}},      // on the first centre
      {{290, 182}, {40, 12}},  // on a centre mid-screen
      {{367, 182}, {51, 12}},
      {{360, 182}, {50, 12}},
      {{293, 187}, {40, 12}},  // 3 and 5 pixels off: still nearest to (40, 12)
      {{294, 188}, {41, 13}},  // past the half-way point: the next cell
      {{13, 55}, {0, 0}},      // the last pixels nearer the first centre...
      {{14, 56}, {1, 1}},      // ...and the first ones nearer the next
      {{0, 0}, {0, 0}},        // left of and above the first centre
      {{563, 314}, {79, 24}},  // last centre
      {{639, 349}, {79, 24}},  // beyond it
  };
  for (const Case& c : cases) {
    const Cell cell = CellAtPixel(c.Pixel, 640, 350, pointer);
    EXPECT_EQ(cell.Column, c.Expected.Column) << c.Pixel.X << "," << c.Pixel.Y;
    EXPECT_EQ(cell.Row, c.Expected.Row) << c.Pixel.X << "," << c.Pixel.Y;
  }
  // What the person points at is where the pointer is drawn: every cell's own centre maps back.
  for (int column = 0; column < 80; ++column)
    for (int row = 0; row < 25; ++row) {
      const Cell cell = CellAtPixel({7 * column + 10, 11 * row + 50}, 640, 350, pointer);
      ASSERT_EQ(cell.Column, column);
      ASSERT_EQ(cell.Row, row);
    }
}

TEST(WindowLayout, CellOnTheTextScreenWithoutAPointerLayout) {
  const PointerLayout none;
  struct Case {
    int ScreenWidth, ScreenHeight;
    PixelPosition Pixel;
    Cell Expected;
  };
  const Case cases[] = {
      {640, 350, {0, 0}, {0, 0}},
      {640, 350, {7, 13}, {0, 0}},
      {640, 350, {8, 14}, {1, 1}},       // 14 * 200 / 350 = 8: the second text row
      {640, 350, {639, 349}, {79, 24}},
      {640, 480, {320, 240}, {40, 12}},
      {640, 480, {639, 479}, {79, 24}},
      {640, 480, {100, 19}, {12, 0}},
      {640, 480, {100, 20}, {12, 1}},
  };
  for (const Case& c : cases) {
    const Cell cell = CellAtPixel(c.Pixel, c.ScreenWidth, c.ScreenHeight, none);
    EXPECT_EQ(cell.Column, c.Expected.Column) << c.Pixel.X << "," << c.Pixel.Y;
    EXPECT_EQ(cell.Row, c.Expected.Row) << c.Pixel.X << "," << c.Pixel.Y;
  }
  // A layout with no step is no layout.
  const Cell cell = CellAtPixel({320, 240}, 640, 480, PointerLayout{true, 10, 50, 0, 0});
  EXPECT_EQ(cell.Column, 40);
  EXPECT_EQ(cell.Row, 12);
}

TEST(WindowLayout, ButtonsAsTheMouseDriverGivesThem) {
  struct Case {
    std::uint32_t SdlMask;
    std::uint16_t Expected;
  };
  const Case cases[] = {
      {0, 0},
      {SDL_BUTTON_LMASK, 1},
      {SDL_BUTTON_RMASK, 2},
      {SDL_BUTTON_MMASK, 4},
      {SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 3},
      {SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK, 7},
      {SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK, 0},  // side buttons: none of the driver's
  };
  for (const Case& c : cases) EXPECT_EQ(DriverButtons(c.SdlMask), c.Expected) << c.SdlMask;
}

}  // namespace
}  // namespace platform::display
