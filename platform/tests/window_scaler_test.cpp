// The screen scaled into window pixels: every screen pixel covers the same area, plain blocks
// at whole multiples, one blended window pixel at an edge otherwise, and the rows a change
// touches.
#include "platform/display/window/window_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::display {
namespace {

// Colour i as the pixel 0x00iiiiii, so a blend of two is easy to read.
const std::uint32_t kGreys[16] = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555,
                                  0x666666, 0x777777, 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB,
                                  0xCCCCCC, 0xDDDDDD, 0xEEEEEE, 0xFFFFFF};

// The weight each screen pixel gets over the whole axis, out of 256 a window pixel.
std::vector<long> Coverage(const std::vector<AxisTap>& taps, int screenLength) {
  std::vector<long> cover(static_cast<std::size_t>(screenLength), 0);
  for (const AxisTap& tap : taps) {
    cover[tap.First] += tap.FirstWeight;
    if (tap.FirstWeight != 256) cover[tap.Second] += 256 - tap.FirstWeight;
  }
  return cover;
}

TEST(WindowScaler, EveryScreenPixelCoversTheSameShare) {
  struct Case {
    int Screen, Shown;
  };
  // The 640 x 350, 640 x 400 and 640 x 480 screens across and down common window sizes.
  const Case cases[] = {{640, 960}, {350, 720}, {480, 720}, {640, 1280}, {350, 960},
                        {400, 1080}, {480, 1440}, {350, 481}, {640, 641}};
  for (const Case& c : cases) {
    const std::vector<AxisTap> taps = AxisTaps(c.Screen, c.Shown);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.Shown));
    const double share = 256.0 * c.Shown / c.Screen;
    for (long cover : Coverage(taps, c.Screen))
      EXPECT_NEAR(static_cast<double>(cover), share, 2.0) << c.Screen << " -> " << c.Shown;
    for (std::size_t i = 1; i < taps.size(); ++i) {
      EXPECT_GE(taps[i].First, taps[i - 1].First) << "in order";
      EXPECT_LE(taps[i].Second - taps[i].First, 1) << "one edge at most";
    }
  }
}

TEST(WindowScaler, AWholeMultipleIsPlainBlocks) {
  const std::vector<AxisTap> taps = AxisTaps(350, 700);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    EXPECT_EQ(taps[i].FirstWeight, 256u);
    EXPECT_EQ(taps[i].First, static_cast<int>(i / 2));
  }
}

TEST(WindowScaler, BlendsChannelByChannel) {
  EXPECT_EQ(BlendPixels(0xFF00FF00, 0x00FF00FF, 256), 0xFF00FF00u);
  EXPECT_EQ(BlendPixels(0xFF00FF00, 0x00FF00FF, 0), 0x00FF00FFu);
  EXPECT_EQ(BlendPixels(0xFF204080, 0x00000000, 128), 0x80102040u);
  EXPECT_EQ(BlendPixels(0xFFFFFFFF, 0xFFFFFFFF, 77), 0xFFFFFFFFu) << "no overflow";
}

// A 2 x 2 screen shown 3 x 3: the middle row and column blend, the corners stay pure.
TEST(WindowScaler, DrawsBlocksWithBlendedEdges) {
  ScreenScaler scaler;
  ASSERT_TRUE(scaler.Configure(2, 2, 3, 3, kGreys));
  EXPECT_FALSE(scaler.Configure(2, 2, 3, 3, kGreys)) << "unchanged";
  const std::uint8_t frame[] = {0, 15,   //
                                15, 0};
  std::uint32_t target[3 * 4] = {};  // a pitch of four pixels: the fourth is left alone
  target[3] = 0x12345678;
  scaler.DrawRows(frame, 0, 2, reinterpret_cast<std::uint8_t*>(target), 16);
  EXPECT_EQ(target[0], 0x000000u);
  EXPECT_EQ(target[1], 0x808080u);
  EXPECT_EQ(target[2], 0xFFFFFFu);
  EXPECT_EQ(target[3], 0x12345678u);
  EXPECT_EQ(target[4], 0x808080u);
  EXPECT_EQ(target[5], 0x808080u);
  EXPECT_EQ(target[8], 0xFFFFFFu);
  EXPECT_EQ(target[10], 0x000000u);
}

TEST(WindowScaler, ARowChangeRedrawsTheRowsShowingIt) {
  ScreenScaler scaler;
  scaler.Configure(640, 350, 960, 720, kGreys);
  struct Case {
    int First, Last;
    int ShownFirst, ShownLast;
  };
  const Case cases[] = {
      {0, 0, 0, 2},        // rows 0 to 2.06 of the window show screen row 0
      {1, 1, 2, 4},        // row 2 straddles rows 0 and 1
      {0, 1, 0, 4},
      {349, 349, 717, 719},
      {-5, 400, 0, 719},   // clamped to the screen
  };
  for (const Case& c : cases) {
    int first = 0;
    int last = 0;
    scaler.ShownRowsOf(c.First, c.Last, first, last);
    EXPECT_EQ(first, c.ShownFirst) << c.First << ".." << c.Last;
    EXPECT_EQ(last, c.ShownLast) << c.First << ".." << c.Last;
  }
}

TEST(WindowScaler, AColumnChangeRedrawsTheColumnsShowingIt) {
  ScreenScaler scaler;
  scaler.Configure(640, 350, 960, 720, kGreys);
  struct Case {
    int First, Last;
    int ShownFirst, ShownLast;
  };
  const Case cases[] = {
      {0, 0, 0, 1},        // 1.5 window columns a screen column: column 1 straddles 0 and 1
      {1, 1, 1, 2},
      {2, 3, 3, 5},
      {639, 639, 958, 959},
      {-5, 900, 0, 959},   // clamped to the screen
  };
  for (const Case& c : cases) {
    int first = 0;
    int last = 0;
    scaler.ShownColumnsOf(c.First, c.Last, first, last);
    EXPECT_EQ(first, c.ShownFirst) << c.First << ".." << c.Last;
    EXPECT_EQ(last, c.ShownLast) << c.First << ".." << c.Last;
  }
}

// Drawing only the rows, or the rectangle, a change touches gives the same picture as drawing
// everything anew, at a whole multiple and at sizes that blend.
TEST(WindowScaler, PartialRedrawMatchesAWholeOne) {
  constexpr int kWidth = 640, kHeight = 350;
  struct Size {
    int Width, Height;
  };
  for (const Size shown : {Size{700, 525}, Size{960, 720}, Size{1920, 1440}, Size{1280, 700}}) {
    std::vector<std::uint8_t> frame(kWidth * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 % 16);
    ScreenScaler scaler;
    scaler.Configure(kWidth, kHeight, shown.Width, shown.Height, kGreys);
    const int pitch = shown.Width * 4;
    std::vector<std::uint32_t> byRows(static_cast<std::size_t>(shown.Width) * shown.Height);
    scaler.DrawRows(frame.data(), 0, shown.Height - 1, reinterpret_cast<std::uint8_t*>(byRows.data()), pitch);
    std::vector<std::uint32_t> byRect = byRows;
    // One row changes along a stretch, and a small block below it.
    for (int x = 100; x < 200; ++x) frame[120 * kWidth + x] = 15;
    for (int y = 200; y < 204; ++y)
      for (int x = 311; x < 317; ++x) frame[y * kWidth + x] = 9;
    int first = 0, last = 0, left = 0, right = 0;
    scaler.ShownRowsOf(120, 120, first, last);
    scaler.DrawRows(frame.data(), first, last, reinterpret_cast<std::uint8_t*>(byRows.data()), pitch);
    scaler.ShownRowsOf(200, 203, first, last);
    scaler.DrawRows(frame.data(), first, last, reinterpret_cast<std::uint8_t*>(byRows.data()), pitch);
    scaler.ShownRowsOf(120, 120, first, last);
    scaler.ShownColumnsOf(100, 199, left, right);
    scaler.DrawRect(frame.data(), first, last, left, right, reinterpret_cast<std::uint8_t*>(byRect.data()), pitch);
    scaler.ShownRowsOf(200, 203, first, last);
    scaler.ShownColumnsOf(311, 316, left, right);
    scaler.DrawRect(frame.data(), first, last, left, right, reinterpret_cast<std::uint8_t*>(byRect.data()), pitch);
    std::vector<std::uint32_t> whole(byRows.size());
    scaler.DrawRows(frame.data(), 0, shown.Height - 1, reinterpret_cast<std::uint8_t*>(whole.data()), pitch);
    EXPECT_EQ(byRows, whole) << shown.Width << " x " << shown.Height;
    EXPECT_EQ(byRect, whole) << shown.Width << " x " << shown.Height;
  }
}

}  // namespace
}  // namespace platform::display
