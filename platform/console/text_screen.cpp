// The text screen's cells, cursor and teletype writing, and their drawing into pixels.
#include "platform/console/text_screen.h"

#include <algorithm>
#include <cstring>

namespace platform::console {
namespace {

// Holds the same picture twice, as character codes in cells_ and as colour bytes in pixels_, and
// changes both together, so no step needs a full redraw. Write passes printable bytes to Put, and
// Put and LineFeed leave the cursor inside the grid, which the next cell index relies on. Calls
// that change the screen finish with PlaceCursor and then KeepWords, so the counters and words
// describe the completed state.
constexpr std::uint8_t Blank = ' ';
constexpr int TabWidth = 8;

}  // namespace

TextScreen::TextScreen() {
  cells_.fill(Blank);
  pixels_.Width = Columns * CellWidth;
  pixels_.Height = Rows * CellHeight;
  pixels_.Pixels.assign(static_cast<std::size_t>(pixels_.Width) * pixels_.Height, Background);
  pixels_.CursorWidth = CellWidth;
  pixels_.CursorHeight = CursorLines;
  PlaceCursor();
}

void TextScreen::Write(std::string_view text) {
  if (text.empty()) return;
  // Appended raw, control bytes included, before the loop interprets them.
  if (pixels_.KeepsWords) pixels_.Written.append(text);
  for (char c : text) {
    switch (c) {
      case '\n':
        column_ = 0;
        LineFeed();
        break;
      case '\r':
        column_ = 0;
        break;
      case '\b':
        if (column_ > 0) --column_;
        break;
      case '\t':
        // Puts at least one blank, overwriting what stood there: column 5 takes 3 blanks to reach
        // 8, column 8 takes 8. From column 79 the single Put wraps to column 0, which ends the
        // loop.
        do Put(Blank);
        while (column_ % TabWidth != 0);
        break;
      case '\a':
        break;
      default:
        Put(static_cast<std::uint8_t>(c));
    }
  }
  hasText_ = true;
  PlaceCursor();
  KeepWords();
}

void TextScreen::EraseBack() {
  if (column_ > 0) {
    --column_;
  } else if (row_ > 0) {
    --row_;
    column_ = Columns - 1;
  } else {
    return;
  }
  cells_[static_cast<std::size_t>(row_) * Columns + column_] = Blank;
  DrawCell(column_, row_);
  PlaceCursor();
  KeepWords();
}

void TextScreen::Clear() {
  cells_.fill(Blank);
  std::fill(pixels_.Pixels.begin(), pixels_.Pixels.end(), Background);
  column_ = 0;
  row_ = 0;
  hasText_ = false;
  PlaceCursor();
  KeepWords();
}

std::string TextScreen::RowText(int row) const {
  std::string text(reinterpret_cast<const char*>(&cells_[static_cast<std::size_t>(row) * Columns]),
                   Columns);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(static_cast<char>(Blank)) + 1);
  return text;
}

// One character at the cursor; past the last column the cursor wraps to the next line.
void TextScreen::Put(std::uint8_t code) {
  cells_[static_cast<std::size_t>(row_) * Columns + column_] = code;
  DrawCell(column_, row_);
  // Wraps as soon as column 79 is filled, so 80 characters followed by "\n" leave an empty row.
  if (++column_ == Columns) {
    column_ = 0;
    LineFeed();
  }
}

void TextScreen::LineFeed() {
  if (row_ + 1 < Rows)
    ++row_;
  else
    ScrollUp();
}

void TextScreen::ScrollUp() {
  // The ranges overlap, hence memmove; row_ stays on the last row, now blank.
  std::memmove(cells_.data(), cells_.data() + Columns, Columns * (Rows - 1));
  std::fill(cells_.end() - Columns, cells_.end(), Blank);
  const std::size_t rowOfPixels = static_cast<std::size_t>(pixels_.Width) * CellHeight;
  std::uint8_t* pixels = pixels_.Pixels.data();
  std::memmove(pixels, pixels + rowOfPixels, rowOfPixels * (Rows - 1));
  std::fill(pixels + rowOfPixels * (Rows - 1), pixels + rowOfPixels * Rows, Background);
}

void TextScreen::DrawCell(int column, int row) {
  const std::uint8_t* glyph = TextScreenFont[cells_[static_cast<std::size_t>(row) * Columns + column]];
  // Column 2 of row 1 starts at 1 * 16 * 640 + 2 * 8 = 10256.
  std::uint8_t* at = pixels_.Pixels.data() +
                     static_cast<std::size_t>(row) * CellHeight * pixels_.Width + column * CellWidth;
  for (int line = 0; line < CellHeight; ++line, at += pixels_.Width)
    for (int x = 0; x < CellWidth; ++x)
      at[x] = (glyph[line] & (0x80 >> x)) ? Foreground : Background;
}

// The cursor where the next character goes; every change counts as drawing, so a display
// shows it.
void TextScreen::PlaceCursor() {
  const std::uint32_t x = static_cast<std::uint32_t>(column_ * CellWidth);
  const std::uint32_t y = static_cast<std::uint32_t>(row_ * CellHeight + CursorTop);
  // Column 2 of row 1 gives x 16 and y 29; the largest y, 397, fits the upper 16 bits.
  pixels_.Cursor = x | (y << 16);
  ++pixels_.DrawingCounter;
  ++display::DrawingOperations;
}

// The rows as the screen's words, when a display keeps them: a row of text each.
void TextScreen::KeepWords() {
  if (!pixels_.KeepsWords) return;
  pixels_.Words.clear();
  for (int row = 0; row < Rows; ++row) {
    std::string text = RowText(row);
    if (text.empty()) continue;
    // Measured before the text is moved away below.
    const int width = static_cast<int>(text.size()) * CellWidth;
    pixels_.Words.push_back({0, row * CellHeight, width, CellHeight, std::move(text)});
  }
  ++pixels_.WordsCounter;
}

}  // namespace platform::console
