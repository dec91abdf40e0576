// The screen drawn into the window's pixels in software, at any size: every screen pixel covers
// the same area of the window (box filtering), so at a whole multiple each screen pixel is a
// plain block, and at any other size only the one window pixel an edge falls in is a blend of
// the two screen pixels it shares. Works on 32-bit pixels of any byte order (each byte is a
// channel); tested without a window.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::display {

// What one window pixel on an axis shows: screen pixel First, blended with Second when the
// pixel straddles an edge. FirstWeight is First's share out of 256.
struct AxisTap {
  int First = 0;
  int Second = 0;
  std::uint32_t FirstWeight = 256;
};

// The taps of each of `shownLength` window pixels showing `screenLength` screen pixels.
std::vector<AxisTap> AxisTaps(int screenLength, int shownLength);

// Two 32-bit pixels blended channel by channel; `firstWeight` out of 256 is the first's share.
std::uint32_t BlendPixels(std::uint32_t first, std::uint32_t second, std::uint32_t firstWeight);

class ScreenScaler {
 public:
  // The screen's size, the shown size and the 16 colours as pixels of the target; true when
  // anything changed (everything must be drawn anew).
  bool Configure(int screenWidth, int screenHeight, int shownWidth, int shownHeight,
                 const std::uint32_t (&colours)[16]);
  // The first and last shown rows that show any of screen rows first to last (last < first
  // when none does).
  void ShownRowsOf(int firstScreenRow, int lastScreenRow, int& firstShown, int& lastShown) const;
  // The same across: the shown columns that show any of screen columns first to last.
  void ShownColumnsOf(int firstScreenColumn, int lastScreenColumn, int& firstShown,
                      int& lastShown) const;
  // Draws shown rows first to last of the frame (one byte a pixel, colour 0 to 15) into
  // `target`, the shown picture's top-left pixel, `pitch` bytes a row.
  void DrawRows(const std::uint8_t* frame, int firstShown, int lastShown, std::uint8_t* target,
                int pitch);
  // Draws the shown rectangle of rows firstRow to lastRow and columns firstColumn to
  // lastColumn alone, the same pixels as DrawRows draws there.
  void DrawRect(const std::uint8_t* frame, int firstRow, int lastRow, int firstColumn,
                int lastColumn, std::uint8_t* target, int pitch);

 private:
  // Per screen pixel of an axis, the first and last shown pixel showing it (-1: none).
  struct ShownOf {
    std::vector<int> First;
    std::vector<int> Last;
    void Build(const std::vector<AxisTap>& taps, int screenLength);
    void Of(int firstScreen, int lastScreen, int& firstShown, int& lastShown) const;
  };
  // Shown columns first to last of the screen row, cached for the row last asked for in each
  // slot.
  const std::uint32_t* ScaledRow(const std::uint8_t* frame, int screenRow, int slot,
                                 int firstColumn, int lastColumn);

  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::uint32_t colours_[16] = {};
  std::vector<AxisTap> columns_;
  std::vector<AxisTap> rows_;
  ShownOf shownRows_;
  ShownOf shownColumns_;
  std::vector<std::uint32_t> scaled_[2];
  int scaledRow_[2] = {-1, -1};
};

}  // namespace platform::display
