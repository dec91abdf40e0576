// The text screen: writing at the cursor, line ends, wrapping at column 80, scrolling at the
// bottom, Backspace's erase, clearing, and the pixels and cursor it gives a display.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console/text_screen.h"

namespace platform::console {
namespace {

using S = TextScreen;

struct Cursor {
  int Column;
  int Row;
};

TEST(TextScreenTest, WritesAtTheCursorWithLineEndsWrappingAndScrolling) {
  struct Case {
    const char* Name;
    std::string Text;
    // Rows expected (the rest blank) and the cursor after it.
    std::vector<std::pair<int, std::string>> Rows;
    Cursor After;
  };
  const std::string eighty(80, 'x');
  std::string twentySixLines;
  for (int line = 0; line < 26; ++line) twentySixLines += "line " + std::to_string(line) + "\n";
  const Case cases[] = {
      {"characters", "File Name", {{0, "File Name"}}, {9, 0}},
      {"line end", "one\ntwo", {{0, "one"}, {1, "two"}}, {3, 1}},
      {"return to the line's start", "abc\rX", {{0, "Xbc"}}, {1, 0}},
      {"back a cell", "ab\bX", {{0, "aX"}}, {2, 0}},
      {"tab to the next multiple of 8", "a\tb", {{0, "a       b"}}, {9, 0}},
      {"wrap at column 80", eighty + "yz", {{0, eighty}, {1, "yz"}}, {2, 1}},
      {"a full line then a line end leaves an empty line", eighty + "\nz",
       {{0, eighty}, {1, ""}, {2, "z"}}, {1, 2}},
      {"scrolls up at the bottom", twentySixLines,
       {{0, "line 2"}, {23, "line 25"}, {24, ""}}, {0, 24}},
      {"glyphs of code page 437", "\xF8\xFD", {{0, "\xF8\xFD"}}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TextScreen screen;
    screen.Write(c.Text);
    for (const auto& [row, text] : c.Rows) EXPECT_EQ(screen.RowText(row), text) << "row " << row;
    EXPECT_EQ(screen.CursorColumn(), c.After.Column);
    EXPECT_EQ(screen.CursorRow(), c.After.Row);
    EXPECT_TRUE(screen.HasText());
  }
}

TEST(TextScreenTest, EraseBackBlanksTheCellBeforeTheCursorAcrossLineStarts) {
  TextScreen screen;
  screen.Write(std::string(80, 'a') + "b");
  screen.EraseBack();  // b
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.CursorColumn(), 0);
  screen.EraseBack();  // the last a, on the line above
  EXPECT_EQ(screen.RowText(0), std::string(79, 'a'));
  EXPECT_EQ(screen.CursorColumn(), 79);
  EXPECT_EQ(screen.CursorRow(), 0);

  TextScreen empty;
  empty.EraseBack();  // nothing before the top left
  EXPECT_EQ(empty.CursorColumn(), 0);
  EXPECT_EQ(empty.CursorRow(), 0);
}

TEST(TextScreenTest, ClearBlanksEveryCellAndHomesTheCursor) {
  TextScreen screen;
  screen.Write("credits\nmore");
  screen.Clear();
  EXPECT_FALSE(screen.HasText());
  EXPECT_EQ(screen.RowText(0), "");
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 0);
  for (std::uint8_t pixel : screen.Pixels().Pixels) ASSERT_EQ(pixel, S::Background);
}

// The glyph of a cell as drawn in the pixels, one bit per pixel of each of its 16 rows.
std::vector<std::uint8_t> DrawnGlyph(const display::Screen& pixels, int column, int row) {
  std::vector<std::uint8_t> rows;
  for (int line = 0; line < S::CellHeight; ++line) {
    std::uint8_t bits = 0;
    for (int x = 0; x < S::CellWidth; ++x) {
      const std::uint8_t pixel =
          pixels.Pixels[static_cast<std::size_t>(row * S::CellHeight + line) * pixels.Width +
                        column * S::CellWidth + x];
      EXPECT_TRUE(pixel == S::Foreground || pixel == S::Background);
      if (pixel == S::Foreground) bits |= static_cast<std::uint8_t>(0x80 >> x);
    }
    rows.push_back(bits);
  }
  return rows;
}

TEST(TextScreenTest, DrawsLightGreyGlyphsOnBlackIn640By400Pixels) {
  TextScreen screen;
  EXPECT_EQ(screen.Pixels().Width, 640);
  EXPECT_EQ(screen.Pixels().Height, 400);
  screen.Write("\n\n   A");
  const std::vector<std::uint8_t> expected(TextScreenFont['A'], TextScreenFont['A'] + 16);
  EXPECT_EQ(DrawnGlyph(screen.Pixels(), 3, 2), expected);
  // A VGA 'A': blank top rows, a body of lit rows, blank descender rows.
  EXPECT_EQ(expected[0], 0);
  EXPECT_NE(expected[5], 0);
  EXPECT_EQ(expected[15], 0);

}

TEST(TextScreenTest, ScrollingMovesThePixelsWithTheCells) {
  TextScreen screen;
  screen.Write("top\nsecond");
  screen.Write(std::string(24, '\n'));  // one line above the top: "second" is on row 0
  EXPECT_EQ(screen.RowText(0), "second");
  const std::vector<std::uint8_t> s(TextScreenFont['s'], TextScreenFont['s'] + 16);
  EXPECT_EQ(DrawnGlyph(screen.Pixels(), 0, 0), s);
  const std::vector<std::uint8_t> blank(16, 0);
  EXPECT_EQ(DrawnGlyph(screen.Pixels(), 0, 24), blank);
}

TEST(TextScreenTest, CursorIsAnUnderlineAtTheNextCharactersPlace) {
  TextScreen screen;
  const display::Screen& pixels = screen.Pixels();
  EXPECT_EQ(pixels.CursorWidth, 8);
  EXPECT_EQ(pixels.CursorHeight, 2);
  EXPECT_EQ(pixels.CursorColor, S::Foreground);
  const auto cursorAt = [&](int x, int y) {
    return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 16;
  };
  EXPECT_EQ(pixels.Cursor, cursorAt(0, 13));
  const std::uint64_t before = pixels.DrawingCounter;
  screen.Write("File Name\nab");
  EXPECT_EQ(pixels.Cursor, cursorAt(2 * 8, 16 + 13));
  EXPECT_GT(pixels.DrawingCounter, before);  // a display presents the change
  screen.EraseBack();
  EXPECT_EQ(pixels.Cursor, cursorAt(8, 16 + 13));
}

// For a page's screen readers, when its display asks: the rows as words, each in its place, and
// what was written as it was written; nothing of it otherwise.
TEST(TextScreenTest, KeepsItsRowsAsWordsAndWhatWasWrittenWhenAsked) {
  TextScreen plain;
  plain.Write("File Name: ");
  EXPECT_TRUE(plain.Pixels().Words.empty());
  EXPECT_TRUE(plain.Pixels().Written.empty());

  TextScreen screen;
  screen.Pixels().KeepsWords = true;
  screen.Write("Number of bodies:\n\nFile Name: ab");
  screen.EraseBack();
  const auto& words = screen.Pixels().Words;
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].Text, "Number of bodies:");
  EXPECT_EQ(words[1].Text, "File Name: a");
  EXPECT_EQ(words[1].Y, 2 * S::CellHeight);
  EXPECT_EQ(words[1].Width, 12 * S::CellWidth);
  EXPECT_EQ(screen.Pixels().Written, "Number of bodies:\n\nFile Name: ab");
  screen.Clear();
  EXPECT_TRUE(words.empty());
}

}  // namespace
}  // namespace platform::console
