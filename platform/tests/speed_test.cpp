// The machine's speed: a program's steps paced to so many a second, on the manual clock; steps
// that keep their own time, polls that drew nothing, and full speed left alone.
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/input.h"
#include "platform/input/speed.h"
#include "platform/testing.h"

namespace platform {
namespace {

class Speed : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetPlatform();
    testing::UseManualClock(0);
  }
  void TearDown() override { testing::ResetPlatform(); }

  // Hundredths the manual clock moved on over `steps` steps, each drawing (when `draw`) and,
  // when `delay` is set, pausing that long itself before it polls the keyboard.
  static std::uint32_t ClockOver(int steps, bool draw, unsigned delay = 0) {
    const std::uint32_t start = testing::ManualClock();
    for (int step = 0; step < steps; ++step) {
      if (draw) ++display::DrawingOperations;
      if (delay > 0) Delay(delay);
      KeyPressed();
    }
    return testing::ManualClock() - start;
  }
};

TEST_F(Speed, StepsThatDrawArePacedToTheirShareOfASecond) {
  input::SetSpeed(50);  // 20 ms a step
  KeyPressed();
  EXPECT_EQ(ClockOver(10, true), 20u);  // 10 steps of 2 hundredths
  EXPECT_EQ(input::SpeedText(), "speed: 50 steps a second");
}

TEST_F(Speed, WhatIsLeftAlone) {
  struct Case {
    const char* What;
    int Speed;
    bool Draw;
    unsigned Delay;
    std::uint32_t Hundredths;
  } cases[] = {
      {"full speed", input::FullSpeed, true, 0, 0},
      {"polls that drew nothing (a program waiting)", 50, false, 0, 0},
      {"steps that keep their own time (a 10 ms flash)", 50, true, 10, 10},
  };
  for (const Case& c : cases) {
    input::SetSpeed(c.Speed);
    KeyPressed();
    EXPECT_EQ(ClockOver(10, c.Draw, c.Delay), c.Hundredths) << c.What;
  }
}

TEST_F(Speed, NotchesRunFromFullSpeedDownTo30AndBack) {
  const int slower[] = {1000, 300, 100, 60, 30, 30};
  for (int expected : slower) {
    input::SlowDown();
    EXPECT_EQ(input::Speed(), expected);
  }
  const int faster[] = {60, 100, 300, 1000, input::FullSpeed, input::FullSpeed};
  for (int expected : faster) {
    input::SpeedUp();
    EXPECT_EQ(input::Speed(), expected);
  }
  EXPECT_EQ(input::SpeedText(), "");
}

}  // namespace
}  // namespace platform
