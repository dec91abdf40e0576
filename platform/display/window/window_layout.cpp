// The window's geometry: the 4:3 picture, its default size, and the mouse's window position
// to screen pixel to text cell.
#include "platform/display/window/window_layout.h"

#include <algorithm>

namespace platform::display {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// Division rounding towards minus infinity, for positions left of or above the picture.
int FloorDiv(long long numerator, long long denominator) {
  long long quotient = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
  return static_cast<int>(quotient);
}

// The cell whose centre origin + cell * step lies nearest to position; halves go up.
int NearestCell(int position, int origin, int step, int last) {
  const int cell = FloorDiv(2LL * (position - origin) + step, 2LL * step);
  return std::clamp(cell, 0, last);
}

}  // namespace

Rect FitScreenShape(int areaWidth, int areaHeight) {
  Rect shown;
  if (areaWidth <= 0 || areaHeight <= 0) return shown;
  if (static_cast<long long>(areaWidth) * 3 > static_cast<long long>(areaHeight) * 4) {
    shown.Height = areaHeight;
    shown.Width = static_cast<int>((static_cast<long long>(areaHeight) * 4 + 1) / 3);
  } else {
    shown.Width = areaWidth;
    shown.Height = static_cast<int>((static_cast<long long>(areaWidth) * 3 + 2) / 4);
  }
  shown.Width = std::min(shown.Width, areaWidth);
  shown.Height = std::min(shown.Height, areaHeight);
  shown.X = (areaWidth - shown.Width) / 2;
  shown.Y = (areaHeight - shown.Height) / 2;
  return shown;
}

Size DefaultWindowSize(int desktopWidth, int desktopHeight) {
  if (desktopWidth > 0 && desktopHeight > 0) {
    // A whole multiple of 640 x 480 shows every pixel of a 640 x 480 screen as an even block
    // with no blending; the largest that leaves room for the window's frame (the usable area
    // already leaves out the desktop's panels).
    constexpr int FrameRoom = 64;
    const int byWidth = (desktopWidth - FrameRoom) / 640;
    const int byHeight = (desktopHeight - FrameRoom) / 480;
    const int whole = std::min(byWidth, byHeight);
    if (whole >= 2) return {640 * whole, 480 * whole};
  }
  int height = 720;
  if (desktopWidth > 0 && desktopHeight > 0) {
    // Room for the desktop's panels and the window's frame.
    const int byHeight = desktopHeight * 85 / 100;
    const int byWidth = desktopWidth * 90 / 100 * 3 / 4;
    height = std::min({height, byHeight, byWidth});
  }
  height = std::max(height, 240);
  height -= height % 3;
  return {height * 4 / 3, height};
}

PixelPosition ScreenPixelAt(const Rect& shown, int screenWidth, int screenHeight, int windowX,
                            int windowY) {
  if (shown.Width <= 0 || shown.Height <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
  const int x = FloorDiv(static_cast<long long>(windowX - shown.X) * screenWidth, shown.Width);
  const int y = FloorDiv(static_cast<long long>(windowY - shown.Y) * screenHeight, shown.Height);
  return {std::clamp(x, 0, screenWidth - 1), std::clamp(y, 0, screenHeight - 1)};
}

Cell CellAtPixel(PixelPosition pixel, int screenWidth, int screenHeight,
                 const PointerLayout& layout) {
  if (layout.Set && layout.StepX > 0 && layout.StepY > 0)
    return {NearestCell(pixel.X, layout.OriginX, layout.StepX, kColumns - 1),
            NearestCell(pixel.Y, layout.OriginY, layout.StepY, kRows - 1)};
  if (screenWidth <= 0 || screenHeight <= 0) return {};
  const int column = pixel.X * 640 / screenWidth / 8;
  const int row = pixel.Y * 200 / screenHeight / 8;
  return {std::clamp(column, 0, kColumns - 1), std::clamp(row, 0, kRows - 1)};
}

}  // namespace platform::display
