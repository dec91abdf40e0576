// The screens the displays show and the graphics device and the text screen draw into: their
// pixels in the 16 colours of the EGA/VGA palette.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::display {

// The pixels of a screen (the graphics screen or the text screen): one byte per pixel, colour 0
// to 15, row by row.
struct Screen {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
  // Counts drawing operations: a display presents the screen when it has moved on, and polls
  // tell a waiting program from a drawing one by it.
  std::uint64_t DrawingCounter = 0;
  // A text screen's blinking cursor: the top-left pixel of its underline packed as x | y << 16,
  // and its size, drawn in the text's colour when the blink shows it. A graphics screen has
  // none.
  static constexpr std::uint32_t NoCursor = 0xFFFFFFFFu;
  std::uint32_t Cursor = NoCursor;
  int CursorWidth = 0;
  int CursorHeight = 0;
  std::uint8_t CursorColor = 7;
};

// Moves on with every drawing operation on any screen: polls tell a waiting program from a
// drawing one by it. The program's thread's own.
inline std::uint64_t DrawingOperations = 0;

// The 16 colours of the EGA/VGA palette as 0xRRGGBB.
extern const std::uint32_t Palette[16];

}  // namespace platform::display
