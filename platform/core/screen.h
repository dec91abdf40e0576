// The screens the displays show and the graphics device and the text screen draw into: their
// pixels in the 16 colours of the EGA/VGA palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::display {

// Text standing on a screen, for a page's screen readers: its box in pixels and its characters
// (code page 437 bytes).
struct ScreenWords {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  std::string Text;
};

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
  // What the screen says in words, kept only while a display asks for it (KeepsWords: the
  // page's, for its screen readers), so that the others pay nothing: the texts standing on the
  // screen now, in the order drawn, WordsCounter moving on with every change of them; and for
  // the text screen, what was written on it since the display last took it, as written.
  bool KeepsWords = false;
  std::vector<ScreenWords> Words;
  std::uint64_t WordsCounter = 0;
  std::string Written;
};

// The screen's words after drawing: text put at a box, which hides any text it covers the
// most of; a rectangle filled, which hides the text it covers the most of; every text gone.
// Nothing unless the screen keeps words.
void PutWords(Screen& screen, ScreenWords words);
void EraseWords(Screen& screen, int left, int top, int right, int bottom);
void ClearWords(Screen& screen);

// Moves on with every drawing operation on any screen: polls tell a waiting program from a
// drawing one by it. The program's thread's own.
inline std::uint64_t DrawingOperations = 0;

// The 16 colours of the EGA/VGA palette as 0xRRGGBB.
extern const std::uint32_t Palette[16];

}  // namespace platform::display
