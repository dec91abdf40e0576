// The window's damage: the rectangles of the screen that changed since the last frame, found
// piece by piece, cover every changed pixel and little else, and bring the frame up to date;
// and its presentation through a window system (one in memory here): drawn as it is shown, sent
// whole once shown, changes sent as their scaled rectangles, new pixels drawn whole.
#include "platform/display/window/window_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platform::display {
namespace {

// A window system in memory: its canvas, and what was sent of it.
class FakeSystem final : public WindowSystem {
 public:
  // Make overwrites these with the size it is asked for, and a test writes them directly to stand
  // for a resize, which the next Canvas call notices.
  int Width = 960, Height = 720;
  bool ShowsPictureOnReveal = false;
  std::vector<std::uint32_t> Pixels;
  // Raised whenever Canvas makes Pixels anew: the earlier drawing is gone then, so picture and
  // bars must be drawn whole.
  std::uint64_t Generation = 1;
  // Holds the latest Send alone, since each call replaces the list. A presentation that sends
  // nothing leaves the earlier list standing.
  std::vector<PixelRect> Sent;
  int Made = 0, Reveals = 0;

  const char* Name() const override { return "fake"; }
  // Zero stands for an unknown desktop, for which DefaultWindowSize gives 960 x 720. A 640 x 480
  // screen is then shown 1.5 times as large, and the coordinates expected below rest on that.
  void UsableDesktop(int& width, int& height) override { width = height = 0; }
  bool Make(const std::string&, int width, int height, int, int, std::string&) override {
    ++Made;
    Width = width;
    Height = height;
    return true;
  }
  void Destroy() override {}
  // False means the window appeared without its picture; RevealView then sets SendWhole, so that
  // the next PresentView sends everything.
  bool Reveal() override {
    ++Reveals;
    return ShowsPictureOnReveal;
  }
  void SetTitle(const std::string&) override {}
  void ToggleFullScreen() override {}
  void HidePointer() override {}
  std::chrono::steady_clock::duration RefreshInterval() override {
    return std::chrono::milliseconds(16);
  }
  void WindowSize(int& width, int& height) override {
    width = Width;
    height = Height;
  }
  bool PointerInWindow(int&, int&) override { return false; }
  // Pixels are made at the first call, so an empty Pixels proves that nobody has asked for the
  // canvas yet. The check compares pixel counts, so a resize in a test needs a different area: 960
  // x 720 is 691200, 1100 x 500 is 550000.
  WindowCanvas Canvas() override {
    if (Pixels.size() != static_cast<std::size_t>(Width) * Height) {
      // Marks a pixel as undrawn. MapColour leaves the top byte zero, so no colour it makes can
      // equal the mark.
      Pixels.assign(static_cast<std::size_t>(Width) * Height, 0xDEADBEEF);
      ++Generation;
    }
    // The pointer holds until Pixels is next assigned. Rows have no padding: a width of 960 gives
    // a pitch of 3840 bytes.
    return {reinterpret_cast<std::uint8_t*>(Pixels.data()), Width * 4, Width, Height, Generation};
  }
  std::uint32_t MapColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
  }
  void Send(const PixelRect* rects, int count) override { Sent.assign(rects, rects + count); }
  bool NextEvent(WindowEvent&, int) override { return false; }
  void Wake() override {}
  // Uses the current Width as the row length, so after a test changes the size, PresentView must
  // run before this. The range is not checked.
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// The count is tested first, so an empty list gives false and sent[0] is not read. A list left
// from before a resize fails on its size.
bool IsWholeWindow(const std::vector<PixelRect>& sent, const FakeSystem& system) {
  return sent.size() == 1 && sent[0].X == 0 && sent[0].Y == 0 && sent[0].Width == system.Width &&
         sent[0].Height == system.Height;
}

TEST(WindowView, AHiddenWindowIsDrawnAndSentWholeOnceShown) {
  Screen screen;
  screen.Width = 640;
  screen.Height = 480;
  screen.Pixels.assign(640 * 480, 1);  // blue
  for (const bool showsPicture : {false, true}) {
    // PresentView and RevealView are given the view alone and reach the system through what
    // OpenView kept, so the system is declared first and outlives the view.
    FakeSystem system;
    system.ShowsPictureOnReveal = showsPicture;
    WindowView view;
    std::string whyNot;
    ASSERT_TRUE(OpenView(view, system, screen, "t", whyNot));
    EXPECT_EQ(system.Made, 1);
    EXPECT_TRUE(system.Pixels.empty()) << "a hidden window's pixels are drawn when it is shown";
    // As the window does at its first exposure: the screen as it stands drawn, then shown.
    PresentView(view, {});
    EXPECT_TRUE(system.Sent.empty()) << "nothing is sent to a hidden window";
    // The list of changes was empty, yet opposite corners are drawn, because new pixels call for
    // the whole picture.
    EXPECT_EQ(system.At(0, 0), Palette[1]);
    EXPECT_EQ(system.At(959, 719), Palette[1]);
    RevealView(view);
    EXPECT_EQ(view.SendWhole, !showsPicture);
    PresentView(view, {});
    if (showsPicture)
      EXPECT_TRUE(system.Sent.empty()) << "a window that appeared with its picture";
    else
      EXPECT_TRUE(IsWholeWindow(system.Sent, system));
  }
}

TEST(WindowView, ChangedPixelsAreSentAsTheirScaledRectangles) {
  Screen screen;
  screen.Width = 640;
  screen.Height = 480;
  screen.Pixels.assign(640 * 480, 0);
  FakeSystem system;
  WindowView view;
  std::string whyNot;
  ASSERT_TRUE(OpenView(view, system, screen, "t", whyNot));
  // Showing the window and presenting once gets the first whole send out of the way, so that only
  // the changed pixel is left to send.
  RevealView(view);
  PresentView(view, {});
  // One pixel at (100, 50) of the screen: the 32-pixel piece it is in, 1.5 times as large.
  screen.Pixels[50 * 640 + 100] = 14;
  // TakeChangedRows returns false while this counter stands still, whatever Pixels holds.
  ++screen.DrawingCounter;
  std::vector<RowSpan> changed;
  ASSERT_TRUE(TakeChangedRows(view, changed));
  PresentView(view, changed);
  ASSERT_EQ(system.Sent.size(), 1u);
  // Column 100 lies in the piece from 96 to 127, so the rectangle starts at 144 and is 48 wide.
  // Screen row 50 covers 75 to 76.5 of the window, which touches rows 75 and 76.
  EXPECT_EQ(system.Sent[0].X, 96 * 3 / 2);
  EXPECT_EQ(system.Sent[0].Width, 32 * 3 / 2);
  EXPECT_EQ(system.Sent[0].Y, 75);
  EXPECT_EQ(system.Sent[0].Height, 2);
  EXPECT_EQ(system.At(150, 75), Palette[14]);
  // The window pixel that straddles the screen pixel's edge blends it with its neighbour.
  EXPECT_NE(system.At(151, 76), Palette[14]);
  EXPECT_NE(system.At(151, 76), Palette[0]);
  // Column 101 begins at 151.5 and row 51 at 76.5, so this pixel lies wholly past the changed one.
  EXPECT_EQ(system.At(152, 77), Palette[0]);
}

TEST(WindowView, NewPixelsAreDrawnWholeWithBlackBars) {
  Screen screen;
  screen.Width = 640;
  screen.Height = 480;
  screen.Pixels.assign(640 * 480, 15);
  FakeSystem system;
  WindowView view;
  std::string whyNot;
  ASSERT_TRUE(OpenView(view, system, screen, "t", whyNot));
  RevealView(view);
  PresentView(view, {});
  // Resized wider than 4:3: the system's pixels are made anew (a new generation).
  system.Width = 1100;
  system.Height = 500;
  // No spans are passed: the new generation alone has to bring about the full redraw.
  PresentView(view, {});
  EXPECT_TRUE(IsWholeWindow(system.Sent, system));
  const Rect shown = FitScreenShape(1100, 500);
  EXPECT_EQ(system.At(shown.X - 1, 250), 0u) << "the bar left of the picture";
  EXPECT_EQ(system.At(shown.X, 250), Palette[15]);
  EXPECT_EQ(system.At(shown.X + shown.Width - 1, 250), Palette[15]);
  EXPECT_EQ(system.At(shown.X + shown.Width, 250), 0u) << "the bar right of it";
  EXPECT_EQ(std::count(system.Pixels.begin(), system.Pixels.end(), 0xDEADBEEFu), 0)
      << "pixels left undrawn";
  // Taller than 4:3: bars above and below.
  system.Width = 600;
  system.Height = 700;
  PresentView(view, {});
  // A width of 600 gives a picture 450 high with 125 rows above it: row 124 is bar, 125 and 574
  // are picture, 575 is bar.
  const Rect tall = FitScreenShape(600, 700);
  EXPECT_EQ(system.At(300, tall.Y - 1), 0u) << "the bar above the picture";
  EXPECT_EQ(system.At(300, tall.Y), Palette[15]);
  EXPECT_EQ(system.At(300, tall.Y + tall.Height - 1), Palette[15]);
  EXPECT_EQ(system.At(300, tall.Y + tall.Height), 0u) << "the bar below it";
  EXPECT_EQ(std::count(system.Pixels.begin(), system.Pixels.end(), 0xDEADBEEFu), 0)
      << "pixels left undrawn";
}

struct Pixel {
  int X, Y;
};

struct DamageCase {
  const char* Name;
  std::vector<Pixel> Changed;
  std::vector<RowSpan> Expected;  // in the order found
};

TEST(WindowView, ChangedRectanglesCoverTheChangedPieces) {
  // Columns widen to pieces of 32, and touching pieces join: pixels 31 and 32 give 0 to 63. The
  // same piece in following rows extends one rectangle. Spans read first row, last row, left,
  // right, ends included.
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
    // TakeChangedRows needs only Shown and Presented, so no window is opened. Presented starts as
    // a copy, which makes the pixels set below the only differences.
    view.Shown = &screen;
    view.Presented.Width = 640;
    view.Presented.Height = 350;
    view.Presented.Pixels = screen.Pixels;
    for (const Pixel& p : c.Changed) screen.Pixels[p.Y * 640 + p.X] = 14;
    ++screen.DrawingCounter;
    std::vector<RowSpan> changed;
    // True tells that the counter moved, not that a pixel differs: the case without changes
    // expects true and an empty list.
    EXPECT_TRUE(TakeChangedRows(view, changed)) << c.Name;
    ASSERT_EQ(changed.size(), c.Expected.size()) << c.Name;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      EXPECT_EQ(changed[i].First, c.Expected[i].First) << c.Name;
      EXPECT_EQ(changed[i].Last, c.Expected[i].Last) << c.Name;
      EXPECT_EQ(changed[i].Left, c.Expected[i].Left) << c.Name;
      EXPECT_EQ(changed[i].Right, c.Expected[i].Right) << c.Name;
    }
    // Finding the changes also copies them into Presented; otherwise the next drawing would report
    // them again.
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
  // Presented has 50 rows fewer than the screen, so there is no pixel-by-pixel match to make, and
  // rows 0 to 399 come back as one span.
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
