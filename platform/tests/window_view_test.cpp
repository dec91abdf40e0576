// The window's damage: the rectangles of the screen that changed since the last frame, found
// piece by piece, cover every changed pixel and little else, and bring the frame up to date.
#include "platform/display/window/window_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::display {
namespace {

struct Pixel {
  int X, Y;
};

struct DamageCase {
  const char* Name;
  std::vector<Pixel> Changed;
  std::vector<RowSpan> Expected;  // in the order found
};

TEST(WindowView, ChangedRectanglesCoverTheChangedPieces) {
  const DamageCase cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{5, 3}}, {{3, 3, 0, 31}}},
      {"a short run down one piece", {{40, 10}, {41, 11}, {42, 12}}, {{10, 12, 32, 63}}},
      {"two pieces side by side in a row", {{31, 7}, {32, 7}}, {{7, 7, 0, 63}}},
      {"two bodies apart", {{100, 20}, {500, 20}, {100, 21}, {500, 21}},
       {{20, 21, 96, 127}, {20, 21, 480, 511}}},
      {"a gap of a row starts a new rectangle", {{10, 50}, {10, 52}}, {{50, 50, 0, 31}, {52, 52, 0, 31}}},
      {"the last piece of a row", {{639, 349}}, {{349, 349, 608, 639}}},
  };
  for (const DamageCase& c : cases) {
    Screen screen;
    screen.Width = 640;
    screen.Height = 350;
    screen.Pixels.assign(640 * 350, 1);
    WindowView view;
    view.Shown = &screen;
    view.Presented.Width = 640;
    view.Presented.Height = 350;
    view.Presented.Pixels = screen.Pixels;
    for (const Pixel& p : c.Changed) screen.Pixels[p.Y * 640 + p.X] = 14;
    ++screen.DrawingCounter;
    std::vector<RowSpan> changed;
    EXPECT_TRUE(TakeChangedRows(view, changed)) << c.Name;
    ASSERT_EQ(changed.size(), c.Expected.size()) << c.Name;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      EXPECT_EQ(changed[i].First, c.Expected[i].First) << c.Name;
      EXPECT_EQ(changed[i].Last, c.Expected[i].Last) << c.Name;
      EXPECT_EQ(changed[i].Left, c.Expected[i].Left) << c.Name;
      EXPECT_EQ(changed[i].Right, c.Expected[i].Right) << c.Name;
    }
    EXPECT_EQ(view.Presented.Pixels, screen.Pixels) << c.Name;
    EXPECT_FALSE(TakeChangedRows(view, changed)) << c.Name << ": the counter has not moved";
  }
}

TEST(WindowView, ANewSizeIsOneWholeRectangle) {
  Screen screen;
  screen.Width = 640;
  screen.Height = 400;
  screen.Pixels.assign(640 * 400, 3);
  screen.DrawingCounter = 1;
  WindowView view;
  view.Shown = &screen;
  view.Presented.Width = 640;
  view.Presented.Height = 350;
  view.Presented.Pixels.assign(640 * 350, 0);
  std::vector<RowSpan> changed;
  ASSERT_TRUE(TakeChangedRows(view, changed));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].First, 0);
  EXPECT_EQ(changed[0].Last, 399);
  EXPECT_EQ(changed[0].Left, 0);
  EXPECT_EQ(changed[0].Right, 639);
  EXPECT_EQ(view.Presented.Pixels, screen.Pixels);
}

}  // namespace
}  // namespace platform::display
