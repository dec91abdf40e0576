// Where the screen sits in the window and what the mouse points at: the 4:3 picture fitted
// into the window, the window's default size, and the mapping from a window position to the
// screen pixel and the program's text cell. Pure arithmetic, tested without a window.
#pragma once

#include <cstdint>

namespace platform::display {

struct Rect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct Size {
  int Width = 0;
  int Height = 0;
};

// The largest 4:3 rectangle centred in an area of this size; the rest is black bars.
Rect FitScreenShape(int areaWidth, int areaHeight);

// A comfortable 4:3 window: the largest whole multiple of 640 x 480 (twice or more) that fits
// in 90% of the desktop, else 960 x 720 where the desktop has room for it, smaller otherwise.
// A desktop size of 0 means unknown (960 x 720).
Size DefaultWindowSize(int desktopWidth, int desktopHeight);

struct PixelPosition {
  int X = 0;
  int Y = 0;
};

// The screen pixel under a window position (in the same units as the shown rectangle),
// clamped to the screen.
PixelPosition ScreenPixelAt(const Rect& shown, int screenWidth, int screenHeight, int windowX,
                            int windowY);

// Where a program draws the centre of its own pointer for a cell: origin + cell * step.
struct PointerLayout {
  bool Set = false;
  int OriginX = 0;
  int OriginY = 0;
  int StepX = 0;
  int StepY = 0;
};

struct Cell {
  int Column = 0;  // 0..79
  int Row = 0;     // 0..24
};

// The cell the person points at. With the program's pointer layout, the cell whose drawn
// pointer centre lies nearest to the pixel; without it, the pixel's place on a 640 x 200 text
// screen divided by 8.
Cell CellAtPixel(PixelPosition pixel, int screenWidth, int screenHeight,
                 const PointerLayout& layout);

}  // namespace platform::display
