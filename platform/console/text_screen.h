// The PC's text screen: 80 x 25 character cells of code page 437, a cursor at the place of the
// next character, written like a teletype (wrapping at column 80, scrolling up at the bottom),
// and drawn into a 640 x 400 display::Screen of 8 x 16 glyphs, light grey on black, that a
// display shows as it shows the graphics screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/screen.h"

namespace platform::console {

// Rows top to bottom, bit 7 the leftmost pixel; generated from the 16-line VGA console fonts.
extern const std::uint8_t TextScreenFont[256][16];

class TextScreen {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr int CellWidth = 8;
  static constexpr int CellHeight = 16;
  static constexpr std::uint8_t Foreground = 7;  // light grey
  static constexpr std::uint8_t Background = 0;  // black
  // The cursor's underline: scan lines 13 and 14 of the cell, as the VGA's own.
  static constexpr int CursorTop = 13;
  static constexpr int CursorLines = 2;

  TextScreen();
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Each byte at the cursor, which moves on; "\n" ends the line (the cursor to the start of the
  // next one), "\r" returns to the line's start, "\b" moves one cell back on the line, "\t" to
  // the next multiple of 8, "\a" rings no bell here; every other byte is drawn as its glyph.
  void Write(std::string_view text);
  // Backspace in line editing: the cursor one cell back (to the end of the line above from the
  // start of a line) and that cell blanked.
  void EraseBack();
  // Every cell blank, the cursor at the top left (the mode change of CloseGraph).
  void Clear();

  // Whether anything has been written since the last Clear.
  bool HasText() const { return hasText_; }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // Row `row` without its trailing blanks.
  std::string RowText(int row) const;

  // The pixels, kept up to date with every change.
  display::Screen& Pixels() { return pixels_; }
  const display::Screen& Pixels() const { return pixels_; }

 private:
  void Put(std::uint8_t code);
  void LineFeed();
  void DrawCell(int column, int row);
  void ScrollUp();
  void PlaceCursor();
  void KeepWords();

  std::array<std::uint8_t, Columns * Rows> cells_{};
  int column_ = 0;
  int row_ = 0;
  bool hasText_ = false;
  display::Screen pixels_;
};

}  // namespace platform::console
