// The pointer over the main screen and the dispatch of a click or key to its hit regions.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::Picture;

class DispatchTest : public test::ScreenTest {};

TEST_F(DispatchTest, HitRegionsAndTheirBounds) {
  struct Case {
    std::int16_t Column, Row;
    Command Expected;
  };
  const Case cases[] = {
      // View Projectile: column > 50, row > 22
      {51, 23, Command::ViewProjectile}, {79, 24, Command::ViewProjectile},
      {50, 23, Command::None}, {51, 22, Command::None},
      // Velocity: column < 30, row < 4
      {0, 0, Command::AskVelocity}, {29, 3, Command::AskVelocity},
      {30, 0, Command::None}, {0, 4, Command::None},
      // Angle: column < 30, row 5
      {0, 5, Command::AskAngle}, {29, 5, Command::AskAngle}, {30, 5, Command::None},
      {0, 6, Command::None},
      // Gravity: column < 30, row 8
      {0, 8, Command::AskGravity}, {29, 8, Command::AskGravity}, {30, 8, Command::None},
      {0, 7, Command::None}, {0, 9, Command::None},
      // View Spreadsheet: column > 50, rows 19 to 21
      {51, 19, Command::ViewSpreadsheet}, {79, 21, Command::ViewSpreadsheet},
      {51, 18, Command::None}, {51, 22, Command::None}, {50, 20, Command::None},
      // Max Y: column > 50, rows 14 to 16
      {51, 14, Command::AskMaxY}, {79, 16, Command::AskMaxY}, {51, 13, Command::None},
      {51, 17, Command::None},
      // Max X: column > 50, rows 11 and 12
      {51, 11, Command::AskMaxX}, {51, 12, Command::AskMaxX}, {51, 10, Command::None},
      {50, 12, Command::None},
      // Mass: column > 50, rows 4 to 6
      {51, 4, Command::AskMass}, {79, 6, Command::AskMass}, {51, 3, Command::None},
      {51, 7, Command::None},
      // Derived rows and the middle columns
      {40, 12, Command::None}, {0, 11, Command::None}, {29, 24, Command::None},
      {40, 0, Command::None}, {40, 24, Command::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandAt(c.Column, c.Row), c.Expected) << c.Column << "," << c.Row;
  for (std::int16_t row = 0; row <= 24; ++row)
    EXPECT_EQ(CommandAt(50, row), Command::None) << "column 50, row " << row;
}

TEST_F(DispatchTest, AKeyActsAsAClickAtThePointer) {
  struct Case {
    std::int16_t Column, Row;
    real LaunchSettings::*Changed;  // the setting the dialog there sets, or none
  };
  const Case cases[] = {
      {0, 0, &LaunchSettings::Velocity}, {10, 5, &LaunchSettings::Angle},
      {20, 8, &LaunchSettings::Gravity}, {60, 15, &LaunchSettings::MaxY},
      {51, 12, &LaunchSettings::MaxX},   {70, 5, &LaunchSettings::Mass},
      {40, 12, nullptr},                 {50, 12, nullptr},
      {10, 11, nullptr},
  };
  real LaunchSettings::*const settings[] = {
      &LaunchSettings::Velocity, &LaunchSettings::Angle, &LaunchSettings::Gravity,
      &LaunchSettings::Mass,     &LaunchSettings::MaxX,  &LaunchSettings::MaxY};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Column << "," << c.Row);
    SetStartValues();
    platform::testing::SetMouse(0, c.Column, c.Row);
    platform::testing::PushKeys(c.Changed ? "k7\r" : "k");
    DrawMainScreen();
    DispatchCommand();
    EXPECT_FALSE(platform::KeyPressed()) << "every key used";
    EXPECT_FALSE(LaunchParameters.QuitRequested);
    for (auto setting : settings) {
      if (setting == c.Changed)
        EXPECT_EQ(LaunchParameters.*setting, real(7));
      else
        EXPECT_NE(LaunchParameters.*setting, real(7));
    }
  }
}

TEST_F(DispatchTest, QuitKeyEndsThePassBeforeAnyHitTest) {
  platform::testing::SetMouse(0, 0, 0);
  platform::testing::PushKeys("`7\r");
  DrawMainScreen();
  DispatchCommand();
  EXPECT_TRUE(LaunchParameters.QuitRequested);
  EXPECT_EQ(LaunchParameters.Velocity, real(50));
  EXPECT_EQ(platform::ReadKey(), '7') << "the dialog did not run";
}

TEST_F(DispatchTest, OnlyTheLeftButtonAloneEndsTheWait) {
  struct Case {
    std::uint16_t Buttons;
    double Velocity;  // what the velocity dialog stores from the keys typed later
  };
  // The keys come only once the pass has polled a while. The left button opens the dialog at
  // once and it reads "5"; both buttons do not end the wait, so the "k" ends it and is dropped.
  const Case cases[] = {{1, 5}, {3, 5}, {2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Buttons);
    SetStartValues();
    platform::testing::SetMouse(c.Buttons, 0, 0);
    int polls = 0;
    platform::testing::SetPollHook([&] {
      if (++polls == 200) platform::testing::PushKeys(c.Buttons == 1 ? "5\r" : "k5\r");
    });
    DrawMainScreen();
    DispatchCommand();
    platform::testing::SetPollHook(nullptr);
    EXPECT_EQ(LaunchParameters.Velocity, real(c.Velocity));
    EXPECT_FALSE(platform::KeyPressed());
    EXPECT_GE(polls, 200);
  }
}

TEST_F(DispatchTest, PointerIsABlueCircleOverASavedSquare) {
  DrawMainScreen();
  const Picture before = Picture::Screen();
  platform::testing::SetMouse(0, 40, 12);
  DrawPointer();
  EXPECT_EQ(PointerCell.X, 40);
  EXPECT_EQ(PointerCell.Y, 12);
  ASSERT_NE(PointerImage, nullptr);
  void* const image = PointerImage;
  const Picture drawn = Picture::Screen();
  // Centre (290, 182), radius 3.
  EXPECT_EQ(drawn.At(293, 182), 1);
  EXPECT_EQ(drawn.At(287, 182), 1);
  // NOTE: the circle is drawn for the screen's pixel shape, so it is flatter than 7 rows.
  EXPECT_TRUE(drawn.Holds(287, 179, 293, 181, 1));
  EXPECT_TRUE(drawn.Holds(287, 183, 293, 185, 1));
  EXPECT_EQ(drawn.At(290, 182), before.At(290, 182)) << "the centre stays";
  EXPECT_EQ(drawn.Part(0, 0, 639, 175), before.Part(0, 0, 639, 175)) << "nothing else drawn";
  EXPECT_EQ(platform::GetColor(), 1) << "the pointer leaves blue";

  // Moving restores the old square and saves the new one.
  platform::testing::SetMouse(0, 51, 12);
  MovePointer();
  EXPECT_EQ(PointerCell.X, 51);
  const Picture moved = Picture::Screen();
  EXPECT_EQ(moved.Part(287, 179, 293, 185), before.Part(287, 179, 293, 185));
  EXPECT_EQ(moved.At(370, 182), 1) << "new centre (367, 182)";
  EXPECT_EQ(PointerImage, image) << "one block for the run";

  // A still mouse draws nothing.
  MovePointer();
  EXPECT_EQ(Picture::Screen(), moved);

  platform::testing::SetMouse(0, 51, 13);
  MovePointer();
  platform::testing::SetMouse(0, 40, 12);
  MovePointer();
  EXPECT_EQ(Picture::Screen().Part(360, 175, 380, 200), before.Part(360, 175, 380, 200));

  DrawPointer();
  EXPECT_EQ(PointerImage, image);
}

TEST_F(DispatchTest, AMouseMovedDuringACommandStartsALaterOneInTheSamePass) {
  // The velocity dialog runs first; while it waits the mouse moves onto Max X, whose test
  // comes later in the pass.
  platform::testing::SetMouse(0, 0, 0);
  bool clicked = false;
  int dialogs = 0;
  bool inside = false;
  platform::testing::SetPollHook([&] {
    if (inside) return;
    inside = true;
    if (platform::KeyPressed()) {
      inside = false;
      return;
    }
    if (!test::EntryDialogShown()) {
      if (!clicked) platform::testing::PushKeys("k");
      clicked = true;
    } else {
      ++dialogs;
      if (dialogs == 1) {
        platform::testing::SetMouse(0, 51, 12);
        platform::testing::PushKeys("9\r");
      }
      if (dialogs == 2) platform::testing::PushKeys("33\r");
      if (dialogs > 2) test::StopRunaway("a wait not planned");
    }
    inside = false;
  });
  DrawMainScreen();
  DispatchCommand();
  platform::testing::SetPollHook(nullptr);
  EXPECT_EQ(LaunchParameters.Velocity, real(9));
  EXPECT_EQ(LaunchParameters.MaxX, real(33));
}

}  // namespace
}  // namespace trajectory
