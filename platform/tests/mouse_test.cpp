// The mouse as the programs see it: state set by the display (any thread), read at every poll.
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/input/input.h"
#include "platform/testing.h"

namespace platform {
namespace {

// Drives the mouse state through testing::SetMouse and input::SetMouseState and reads it back with
// MouseButtons and MouseWhere. The cases pin down that a press is held until a button read reports
// it, that the position is simply the latest one, and that a press left unread too long is
// dropped. The state is shared by the whole process, so the fixture resets the platform on both
// sides of each test.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetPlatform(); }
  void TearDown() override { testing::ResetPlatform(); }
};

TEST_F(MouseTest, StartsAtTheTopLeftWithNoButtons) {
  InitEvents();
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(MouseWhere().X, 0);
  EXPECT_EQ(MouseWhere().Y, 0);
}

TEST_F(MouseTest, ReportsTheStateTheDriverSets) {
  struct Case {
    std::uint16_t Buttons;
    std::int16_t Column, Row;
  };
  const Case cases[] = {{1, 51, 12}, {3, 79, 24}, {4, 0, 0}, {0, 40, 12}};
  // Buttons 4 are read before the last case sets 0, so no unread press is left and that case reads
  // 0.
  for (const Case& c : cases) {
    testing::SetMouse(c.Buttons, c.Column, c.Row);
    EXPECT_EQ(MouseButtons(), c.Buttons);
    MouseCell cell = MouseWhere();
    EXPECT_EQ(cell.X, c.Column);
    EXPECT_EQ(cell.Y, c.Row);
  }
  std::thread driver([] { input::SetMouseState(2, 7, 8); });
  // Joining first orders the driver's write before the reads below, so the result does not depend
  // on timing.
  driver.join();
  EXPECT_EQ(MouseButtons(), 2);
  EXPECT_EQ(MouseWhere().X, 7);
  testing::ResetPlatform();
  EXPECT_EQ(MouseButtons(), 0);
}

TEST_F(MouseTest, APressIsReadOnceEvenWhenReleasedBeforeThePoll) {
  struct Step {
    std::uint16_t Set;       // the driver's next state, none when 0xFFFF
    std::uint16_t Expected;  // MouseButtons after it
  };
  struct Case {
    const char* What;
    std::vector<Step> Steps;
  };
  // One marker serves both fields: a step can set a state without reading it, or read again
  // without a new state.
  constexpr std::uint16_t None = 0xFFFF;
  // In "left and right clicked in turn" the states 1, 0, 2, 0 pass unread, so the next read gives
  // both presses, 1 | 2 = 3, though nothing is down any more. The read after it gives 0.
  const Case cases[] = {
      {"a click between two polls", {{1, None}, {0, 1}, {None, 0}}},
      {"a held button", {{1, 1}, {None, 1}, {0, 0}}},
      {"left and right together", {{1, None}, {3, 3}, {None, 3}, {0, 0}}},
      {"left and right clicked in turn", {{1, None}, {0, None}, {2, None}, {0, 3}, {None, 0}}},
      {"a right click while left is held", {{1, 1}, {3, None}, {1, 3}, {None, 1}, {0, 0}}},
      {"a release alone is no press", {{1, 1}, {0, 0}, {None, 0}}},
  };
  for (const Case& c : cases) {
    testing::ResetPlatform();
    for (const Step& step : c.Steps) {
      if (step.Set != None) input::SetMouseState(step.Set, 10, 5);
      if (step.Expected != None) {
        EXPECT_EQ(MouseButtons(), step.Expected) << c.What;
      }
    }
  }
  // The position is read apart from the buttons and clears nothing.
  testing::ResetPlatform();
  input::SetMouseState(1, 30, 9);
  input::SetMouseState(0, 31, 9);
  EXPECT_EQ(MouseWhere().X, 31);
  EXPECT_EQ(MouseButtons(), 1);
  EXPECT_EQ(MouseButtons(), 0);
}

TEST_F(MouseTest, AClickLongBeforeTheReadDoesNotCount) {
  // A click while the program was busy elsewhere (a dialog, the animation) is not kept for
  // the next wait.
  input::SetMouseState(1, 12, 3);
  input::SetMouseState(0, 12, 3);
  // The pause has to outlast the time an unread press is kept; shortened below that, the read
  // would give 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(MouseButtons(), 0);
}

TEST_F(MouseTest, PollHookRunsAtEveryMousePoll) {
  int polls = 0;
  // The hook runs before the state is read, so the second poll already returns the button set
  // during it. MouseWhere polls as well, which makes the count 3.
  testing::SetPollHook([&] {
    if (++polls == 2) testing::SetMouse(1, 3, 4);
  });
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(MouseButtons(), 1);
  EXPECT_EQ(MouseWhere().Y, 4);
  EXPECT_EQ(polls, 3);
}

TEST_F(MouseTest, PointerGeometryIsKeptForTheWindow) {
  // Relies on the reset in SetUp leaving the geometry unset.
  EXPECT_FALSE(input::PointerGeometry().Set);
  SetMousePointerGeometry(10, 50, 7, 11);
  input::PointerGeometrySetting geometry = input::PointerGeometry();
  EXPECT_TRUE(geometry.Set);
  EXPECT_EQ(geometry.OriginX, 10);
  EXPECT_EQ(geometry.OriginY, 50);
  EXPECT_EQ(geometry.StepX, 7);
  EXPECT_EQ(geometry.StepY, 11);
}

}  // namespace
}  // namespace platform
