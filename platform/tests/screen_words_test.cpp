// The words standing on a screen for a page's screen readers: what new text or a filled
// rectangle hides, kept only while a display asks for them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/screen.h"

namespace platform::display {
namespace {

std::vector<std::string> Texts(const Screen& screen) {
  std::vector<std::string> texts;
  for (const ScreenWords& words : screen.Words) texts.push_back(words.Text);
  return texts;
}

TEST(ScreenWords, NewTextAndFilledRectanglesHideWhatTheyCoverTheMostOf) {
  struct Rectangle {
    int Left, Top, Right, Bottom;
  };
  struct Case {
    const char* Name;
    ScreenWords Later;       // put after "old" at (100, 100), 80 x 20; Text empty: Fill instead
    Rectangle Fill;
    std::vector<std::string> Expected;
  };
  // "old" spans x 100 to 180 and y 100 to 120. The row 15 pixels down shares 5 of its 20 rows, a
  // quarter, and leaves it. The text from x 60 to 140 shares 40 of its 80 columns, exactly half,
  // and that is already enough to hide it.
  const Case cases[] = {
      {"the same place", {100, 100, 80, 20, "new"}, {}, {"new"}},
      {"a row 15 pixels down", {100, 115, 80, 20, "below"}, {}, {"old", "below"}},
      {"beside it", {180, 100, 40, 20, "next"}, {}, {"old", "next"}},
      {"over its left half", {60, 100, 80, 20, "half"}, {}, {"half"}},
      {"a bar over it", {}, {90, 95, 200, 130}, {}},
      {"a bar over its top quarter", {}, {90, 90, 200, 104}, {"old"}},
      {"a bar elsewhere", {}, {0, 0, 50, 50}, {"old"}},
  };
  for (const Case& c : cases) {
    Screen screen;
    // A fresh screen keeps no words, so without this "old" would never stand there and each case
    // would start from an empty list.
    screen.KeepsWords = true;
    PutWords(screen, {100, 100, 80, 20, "old"});
    // Read after "old" is in place, so that only the later text or fill can account for a
    // difference.
    const auto before = screen.WordsCounter;
    if (!c.Later.Text.empty())
      PutWords(screen, c.Later);
    else
      EraseWords(screen, c.Fill.Left, c.Fill.Top, c.Fill.Right, c.Fill.Bottom);
    EXPECT_EQ(Texts(screen), c.Expected) << c.Name;
    EXPECT_EQ(screen.WordsCounter != before, Texts(screen) != std::vector<std::string>{"old"})
        << c.Name << ": the counter moves on with every change, and only then";
  }
}

TEST(ScreenWords, KeptOnlyWhileADisplayAsks) {
  Screen screen;
  // With KeepsWords off the words are dropped and the counter stays at 0.
  PutWords(screen, {0, 0, 8, 8, "A"});
  EXPECT_TRUE(screen.Words.empty());
  EXPECT_EQ(screen.WordsCounter, 0u);
  screen.KeepsWords = true;
  PutWords(screen, {0, 0, 8, 8, "A"});
  // B starts at x 20, past A's right edge at 8, so neither hides the other and both stand in the
  // order they were put.
  PutWords(screen, {20, 0, 8, 8, "B"});
  EXPECT_EQ(Texts(screen), (std::vector<std::string>{"A", "B"}));
  ClearWords(screen);
  EXPECT_TRUE(screen.Words.empty());
}

}  // namespace
}  // namespace platform::display
