// The graphics device's life: opening in each mode, the start state, failures to open, the
// stops for drawing with no screen, result codes and messages, the colour rule, the drawing
// counter and the snapshot when the screen closes.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/graphics/device.h"
#include "platform/core/display.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/core/stop.h"
#include "platform/tests/graphics_fixture.h"
#include "platform/tests/png_reader.h"

namespace {

using namespace platform;

// Follows the graphics device from opening to closing and checks what can be seen from outside:
// screen size, pixels, result codes, messages, the drawing counter and the snapshot file.
// InitGraph reports failure through GraphResult and through its driver argument, whereas drawing
// with no screen open throws ProgramStop. Settings belong to one opening and start afresh at the
// next. Snapshot tests must set BGI_SNAPSHOT before the screen closes, since the file is written
// at that point or by the exit hooks.
class GraphicsState : public graphicstest::GraphicsTest {
 protected:
  // The environment belongs to the whole process, so the variable is removed here even after a
  // failed assertion. It goes before the base class cleans up, so that nothing done there can
  // still see a snapshot path.
  void TearDown() override {
    unsetenv("BGI_SNAPSHOT");
    GraphicsTest::TearDown();
  }
};

TEST_F(GraphicsState, OpensEachModeBlackWithTheStartState) {
  struct Case {
    std::int16_t Driver, Mode;
    std::int16_t MaxX, MaxY, DriverAfter, ModeAfter;
  } cases[] = {{VGA, VGAMed, 639, 349, VGA, VGAMed},
               {VGA, VGAHi, 639, 479, VGA, VGAHi},
               {VGA, VGALo, 639, 199, VGA, VGALo},
               {Detect, 0, 639, 479, VGA, VGAHi}};
  for (const Case& c : cases) {
    SCOPED_TRACE("driver " + std::to_string(c.Driver) + " mode " + std::to_string(c.Mode));
    // InitGraph writes the driver and mode it chose back into its arguments, hence the local
    // copies. Detect with mode 0, for example, comes back as VGA and VGAHi.
    std::int16_t driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "C:\\tp\\bgi");
    ASSERT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, c.DriverAfter);
    EXPECT_EQ(mode, c.ModeAfter);
    EXPECT_EQ(GetMaxX(), c.MaxX);
    EXPECT_EQ(GetMaxY(), c.MaxY);
    EXPECT_EQ(LitCount(), 0);
    EXPECT_EQ(GetColor(), 15);
    Bar(0, 0, 3, 3);  // solid white fill
    // The corner given to Bar is itself painted: the far edges are inclusive.
    EXPECT_EQ(GetPixel(3, 3), 15);
    EXPECT_EQ(TextWidth("abc"), 24);  // font 0, size 1
    // Leaves a colour other than 15 behind, so the next case's GetColor check proves that opening
    // resets it.
    SetColor(4);
    CloseGraph();
  }
}

TEST_F(GraphicsState, ReopeningStartsAfresh) {
  Open(VGAMed);
  SetColor(3);
  SetFillStyle(SolidFill, 2);
  SetTextStyle(TriplexFont, HorizDir, 3);
  PutPixel(5, 5, 9);
  CloseGraph();
  Open(VGAHi);
  EXPECT_EQ(GetPixel(5, 5), 0);
  EXPECT_EQ(GetColor(), 15);
  // 8 is the height of the bitmap font at size 1, so Triplex at size 3 has not survived the
  // reopening.
  EXPECT_EQ(TextHeight("A"), 8);
}

TEST_F(GraphicsState, RefusesUnknownDriversAndModes) {
  struct Case {
    // Result is expected twice: in the driver variable, which InitGraph overwrites with the error
    // code, and from GraphResult. Modes 3 and -1 lie just outside the VGA range of 0 to 2.
    std::int16_t Driver, Mode, Result;
  } cases[] = {{VGA, 3, grInvalidMode}, {VGA, -1, grInvalidMode}, {42, 1, grInvalidDriver},
               {-3, 1, grInvalidDriver}, {1, 0, grNotDetected} /* a CGA: not this machine's */};
  for (const Case& c : cases) {
    std::int16_t driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "");
    EXPECT_EQ(driver, c.Result) << c.Driver << "/" << c.Mode;
    EXPECT_EQ(GraphResult(), c.Result);
    // The counter stays at 0 as long as no screen has been opened.
    EXPECT_EQ(graphics::DrawingCounter(), 0u);
  }
}

// A display that cannot show anything.
class NoDisplay final : public display::Display {
 public:
  // The reason put into whyNot is what the device prints after "graphics: no display: ".
  bool Show(display::Screen&, const std::string&, std::string& whyNot) override {
    whyNot = "no desktop to open a window on";
    return false;
  }
  void Close() override {}
  bool KeepShowingAtEnd(const std::string&, int) override { return false; }
  void End(int) override {}
  void Poll() override {}
  void Pause(unsigned) override {}
  void WaitForInput(const std::function<bool()>&, display::WaitDeadline) override {}
  void Wake() override {}
  void HidePointer() override {}
  bool StandardInputIsKeys() const override { return true; }
};

TEST_F(GraphicsState, NoDisplaySaysWhyAndLaterDrawingStops) {
  NoDisplay none;
  display::OverrideDisplay(&none);
  // NOTE: the off-screen display back before `none` goes, on every way out of the test: the
  // next reset wakes whichever display is set.
  struct PutBack {
    // Locals are destroyed in reverse order, so being declared after `none` makes this run first,
    // also when FAIL returns early from the test.
    ~PutBack() { display::OverrideDisplay(&display::OffscreenDisplay()); }
  } putBack;
  std::int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "graphics: no display: no desktop to open a window on\n");
  try {
    ClearViewPort();
    FAIL() << "drawing went on";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.ExitCode, 1);
    // A failed opening counts as never opened: the message is the one for a program that has not
    // called InitGraph, not the one for a closed screen.
    EXPECT_EQ(stop.Message, "BGI Error: Graphics not initialized (use InitGraph)");
  }
}

TEST_F(GraphicsState, DrawingWithoutAScreenStopsTheProgram) {
  char buffer[64] = {};
  // Each call is wrapped so that one loop can run it and name it on failure. The settings and read
  // functions must stop the program just as the drawing ones do.
  std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"GetMaxX", [] { GetMaxX(); }},
      {"GetMaxY", [] { GetMaxY(); }},
      {"ClearViewPort", [] { ClearViewPort(); }},
      {"SetColor", [] { SetColor(1); }},
      {"GetColor", [] { GetColor(); }},
      {"SetFillStyle", [] { SetFillStyle(SolidFill, 1); }},
      {"SetWriteMode", [] { SetWriteMode(CopyPut); }},
      {"SetTextStyle", [] { SetTextStyle(TriplexFont, HorizDir, 1); }},
      {"MoveTo", [] { MoveTo(1, 1); }},
      {"PutPixel", [] { PutPixel(1, 1, 1); }},
      {"GetPixel", [] { GetPixel(1, 1); }},
      {"Line", [] { Line(0, 0, 5, 5); }},
      {"Circle", [] { Circle(10, 10, 3); }},
      {"Bar", [] { Bar(0, 0, 5, 5); }},
      {"Bar3D", [] { Bar3D(0, 0, 5, 5, 10, TopOn); }},
      {"OutTextXY", [] { OutTextXY(0, 0, "x"); }},
      {"TextWidth", [] { TextWidth("x"); }},
      {"TextHeight", [] { TextHeight("x"); }},
      {"ImageSize", [] { ImageSize(0, 0, 2, 2); }},
      {"GetImage", [&buffer] { GetImage(0, 0, 2, 2, buffer); }},
      {"PutImage", [&buffer] { PutImage(0, 0, buffer, CopyPut); }},
  };
  // The order of the phases matters. Once a screen has been opened and closed the message is a
  // different one, so the phase without any opening has to come first.
  struct Phase {
    bool OpenedAndClosed;
    const char* Message;
  } phases[] = {{false, "BGI Error: Graphics not initialized (use InitGraph)"},
                {true, "BGI Error:  Not in graphics mode"}};
  for (const Phase& phase : phases) {
    if (phase.OpenedAndClosed) {
      Open(VGAHi);
      CloseGraph();
    }
    for (const auto& [name, operation] : operations) {
      try {
        operation();
        // ADD_FAILURE, unlike FAIL, does not leave the test, so one run shows each operation that
        // wrongly went on.
        ADD_FAILURE() << name << " went on";
      } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.ExitCode, 1) << name;
        EXPECT_EQ(stop.Message, phase.Message) << name;
      }
    }
  }
}

TEST_F(GraphicsState, GraphResultReportsOnceThenOk) {
  Open(VGAHi);
  // 5 is the first number past the stroked fonts, which end at Gothic, 4.
  SetTextStyle(5, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(GraphicsState, ErrorMessagesForEachCode) {
  // The first four codes have texts of their own. The others here fall back to "Graphics error"
  // with the number in brackets, which holds for a positive number such as 7 too.
  struct Case {
    std::int16_t Code;
    const char* Message;
  } cases[] = {{grOk, "No error"},
               {grError, "Graphics error"},
               {grInvalidFontNum, "Invalid font number"},
               {grInvalidVersion, "Invalid version"},
               {grNotDetected, "Graphics error (-2)"},
               {grInvalidMode, "Graphics error (-10)"},
               {grNoInitGraph, "Graphics error (-1)"},
               {7, "Graphics error (7)"}};
  for (const Case& c : cases) EXPECT_EQ(GraphErrorMsg(c.Code), c.Message) << c.Code;
}

TEST_F(GraphicsState, ColourNumbersAboveFifteenFoldOntoVisibleColours) {
  Open(VGAHi);
  struct Case {
    // Numbers up to 15 stand for themselves. Higher ones cycle through 1 to 15 and never reach
    // black: (n - 1) % 15 + 1 turns 16 into 1, 30 into 15, 31 into 1 and 59 into 14.
    std::uint16_t Number, Shown;
  } cases[] = {{0, 0},   {1, 1},   {15, 15}, {16, 1},  {17, 2},  {29, 14},
               {30, 15}, {31, 1},  {45, 15}, {46, 1},  {59, 14}, {60, 15}};
  for (const Case& c : cases) {
    PutPixel(10, 10, c.Number);
    EXPECT_EQ(GetPixel(10, 10), c.Shown) << c.Number;
    SetColor(c.Number);
    EXPECT_EQ(GetColor(), c.Shown) << c.Number;
    // A line whose ends coincide still paints its one pixel, which shows that the folded colour is
    // also the one used for drawing.
    Line(20, 20, 20, 20);
    EXPECT_EQ(GetPixel(20, 20), c.Shown) << c.Number;
  }
}

TEST_F(GraphicsState, EveryDrawingCountsEvenWhenClipped) {
  EXPECT_EQ(graphics::DrawingCounter(), 0u);
  Open(VGAHi);
  char buffer[64];
  // Fills the buffer with a real image of 3 by 3 pixels, which PutImage below needs. It runs
  // before the counting starts.
  GetImage(0, 0, 2, 2, buffer);
  std::vector<std::pair<const char*, std::function<void()>>> drawings = {
      {"ClearViewPort", [] { ClearViewPort(); }},
      {"PutPixel off screen", [] { PutPixel(-5, 900, 1); }},
      {"Line off screen", [] { Line(-50, -50, -10, -10); }},
      {"Circle off screen", [] { Circle(-100, -100, 5); }},
      {"Bar off screen", [] { Bar(700, 500, 800, 600); }},
      {"Bar3D", [] { Bar3D(10, 10, 20, 20, 5, TopOn); }},
      {"OutTextXY", [] { OutTextXY(1000, 10, "far"); }},
      {"PutImage", [&buffer] { PutImage(5, 5, buffer, CopyPut); }},
  };
  for (const auto& [name, drawing] : drawings) {
    std::uint64_t before = graphics::DrawingCounter();
    drawing();
    // One call adds exactly one, whether nothing of it lands on the screen or, as with Bar3D, it
    // paints several parts.
    EXPECT_EQ(graphics::DrawingCounter(), before + 1) << name;
  }
  std::uint64_t before = graphics::DrawingCounter();
  SetColor(2);
  GetPixel(1, 1);
  TextWidth("x");
  EXPECT_EQ(graphics::DrawingCounter(), before);  // settings and reads draw nothing
  CloseGraph();
  // Closing sets the counter back to 0, the value it had before the opening.
  EXPECT_EQ(graphics::DrawingCounter(), 0u);
}

TEST_F(GraphicsState, SnapshotIsWrittenWhenTheScreenCloses) {
  std::string path = ::testing::TempDir() + "graphics_close_snapshot.png";
  // Removes a file left by an earlier run, which could otherwise pass for the snapshot this test
  // expects.
  std::remove(path.c_str());
  setenv("BGI_SNAPSHOT", path.c_str(), 1);
  Open(VGAMed);
  SetFillStyle(SolidFill, 4);
  Bar(10, 20, 30, 40);
  // The last pixel of the 640 by 350 screen, so a picture cut short by a row or column would show.
  PutPixel(639, 349, 14);
  CloseGraph();
  pngtest::Image image;
  ASSERT_TRUE(pngtest::ReadPng(path, image));
  EXPECT_EQ(image.Width, 640);
  EXPECT_EQ(image.Height, 350);
  EXPECT_EQ(image.At(10, 20), 4);
  EXPECT_EQ(image.At(30, 40), 4);
  // One column beyond the bar's right edge at 30, so it keeps the background colour.
  EXPECT_EQ(image.At(31, 40), 0);
  EXPECT_EQ(image.At(639, 349), 14);
}

TEST_F(GraphicsState, SnapshotIsWrittenWhenTheProgramStopsWithTheScreenOpen) {
  std::string path = ::testing::TempDir() + "graphics_exit_snapshot.png";
  std::remove(path.c_str());
  setenv("BGI_SNAPSHOT", path.c_str(), 1);
  Open(VGAHi);
  PutPixel(7, 8, 12);
  // Stands in for the end of the program. CloseGraph is deliberately not called, so the snapshot
  // can only come from the exit hooks finding the screen still open.
  core::RunExitHooks();
  pngtest::Image image;
  ASSERT_TRUE(pngtest::ReadPng(path, image));
  EXPECT_EQ(image.Height, 480);
  EXPECT_EQ(image.At(7, 8), 12);
}

TEST_F(GraphicsState, UnwritableSnapshotIsReportedOnStandardError) {
  // The folder does not exist, so creating the file fails. Closing must still return normally,
  // with the failure told in one line that gives the path and the reason.
  setenv("BGI_SNAPSHOT", "/nonexistent-folder/shot.png", 1);
  Open(VGAHi);
  CloseGraph();
  EXPECT_EQ(platform::testing::TakeErrorOutput(),
            "graphics: no snapshot /nonexistent-folder/shot.png: cannot create the file\n");
}

}  // namespace
