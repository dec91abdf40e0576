// The animated flight on the manual clock: the points it plots, its status line and its end.
#include "trajectory/tests/screen_fixture.h"

namespace trajectory {
namespace {

using test::Picture;

class AnimationTest : public test::ScreenTest {};

// Runs the animation with the clock one hundredth further at every reading. `onReading` sees
// the screen at each clock reading after the start: reading k + 1 follows the point of the
// pass with t = k / 100.
int RunFlight(const std::function<void(int pass)>& onReading = {}) {
  int readings = 0;
  platform::testing::SetPollHook([&] {
    platform::testing::AdvanceClock(1);
    if (readings > 0 && onReading) onReading(readings - 1);
    if (++readings > 1'000'000) test::StopRunaway("the flight does not end");
  });
  ViewProjectile(LaunchParameters.Velocity, LaunchParameters.Angle);
  platform::testing::SetPollHook(nullptr);
  return readings;
}

struct Point {
  int X, Y;
};
// Where the pass with t = hundredths / 100 plots its point, worked out independently.
Point ExpectedPoint(int hundredths) {
  const real t = real(hundredths) / 100;
  const std::int32_t x = platform::Round(HorizontalVelocity() * t);
  const std::int32_t y =
      platform::Round(VerticalVelocity() * t - (real(0.5) * LaunchParameters.Gravity) * (t * t));
  return {platform::Round((real(640) / LaunchParameters.MaxX) * real(x)),
          platform::Round(real(350) - real(y) * (real(350) / LaunchParameters.MaxY))};
}

TEST_F(AnimationTest, PlotsEveryPointOfTheFlightAndEndsAfterItsTime) {
  int plotted = 0, checked = 0;
  Point highest{0, 350};
  const int readings = RunFlight([&](int pass) {
    const Point p = ExpectedPoint(pass);
    if (p.Y < highest.Y) highest = p;
    if (p.X < 0 || p.X > 639 || p.Y < 0 || p.Y > 349) return;
    ++checked;
    if (platform::GetPixel(static_cast<std::int16_t>(p.X), static_cast<std::int16_t>(p.Y)) == 15)
      ++plotted;
  });
  // The start reading, then one reading per pass: t = 0.00 to 7.22, 723 passes.
  EXPECT_EQ(readings, 1 + 723);
  EXPECT_GT(checked, 700);
  EXPECT_EQ(plotted, checked);
  EXPECT_EQ(highest.Y, 286) << "height 64";
  const Point first = ExpectedPoint(1), last = ExpectedPoint(722);
  EXPECT_EQ(first.X, 0);
  EXPECT_EQ(first.Y, 350) << "the first points lie on the launch row, below the screen";
  EXPECT_EQ(last.X, 255);
  EXPECT_EQ(last.Y, 350);
  EXPECT_EQ(ExpectedPoint(3).Y, 349) << "height 1 is the last row";
  EXPECT_FALSE(Picture::Screen().Holds(0, 0, 639, 349, 15)) << "left cleared";
}

TEST_F(AnimationTest, StatusLineShowsTimeAndPosition) {
  struct Case {
    int Pass;  // the status of this pass, seen at the next pass's reading
    std::string Text;
  };
  const Case cases[] = {{0, "0.00  0.00  0.00"}, {100, "1.00  35.00  30.00"},
                        {400, "4.00  141.00  63.00"}, {721, "7.21  255.00  0.00"}};
  std::vector<Picture> seen(std::size(cases));
  RunFlight([&](int pass) {
    for (std::size_t i = 0; i < std::size(cases); ++i)
      if (pass == cases[i].Pass + 1) seen[i] = Picture::Take(0, 0, 200, 20);
  });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Text);
    platform::ClearViewPort();
    platform::SetColor(15);
    platform::SetTextStyle(platform::DefaultFont, platform::HorizDir, 1);
    platform::OutTextXY(0, 0, cases[i].Text);
    EXPECT_EQ(seen[i], Picture::Take(0, 0, 200, 20));
  }
}

TEST_F(AnimationTest, PositionsKeepTheirLow16Bits) {
  // A fast flight whose x and y pass 32767 early: with Max X and Max Y of 65536 the low 16 bits
  // of a position map onto the screen, so the wrapped points show up on it.
  LaunchParameters.Velocity = 1e5;
  LaunchParameters.MaxX = 65536;
  LaunchParameters.MaxY = 65536;
  const auto Low16 = [](std::int32_t v) {
    const std::int32_t low = ((v % 65536) + 65536) % 65536;
    return low > 32767 ? low - 65536 : low;
  };
  int wrapped = 0, plotted = 0;
  int readings = 0;
  platform::testing::SetPollHook([&] {
    // One second of flight per reading; the reading after pass k shows the point of t = k.
    if (readings > 0 && readings <= 40) {
      const real t = real(readings - 1);
      const std::int32_t x = platform::Round(HorizontalVelocity() * t);
      const std::int32_t y =
          platform::Round(VerticalVelocity() * t - (real(0.5) * LaunchParameters.Gravity) * (t * t));
      const std::int32_t px = platform::Round((real(640) / real(65536)) * real(Low16(x)));
      const std::int32_t py = platform::Round(real(350) - real(Low16(y)) * (real(350) / real(65536)));
      if (x > 32767 && px >= 0 && px <= 639 && py >= 21 && py <= 349) {
        ++wrapped;
        if (platform::GetPixel(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)) == 15)
          ++plotted;
      }
    }
    platform::testing::AdvanceClock(readings <= 40 ? 100 : 100'000);  // then on to the landing
    if (++readings > 1000) test::StopRunaway("the flight does not end");
  });
  ViewProjectile(LaunchParameters.Velocity, LaunchParameters.Angle);
  platform::testing::SetPollHook(nullptr);
  EXPECT_GT(wrapped, 3);
  EXPECT_EQ(plotted, wrapped);
}

TEST_F(AnimationTest, FlightAcrossMidnightEnds) {
  platform::testing::UseManualClock(8640000 - 300);
  EXPECT_EQ(RunFlight(), 1 + 723);
}

TEST_F(AnimationTest, ShortAndNegativeFlights) {
  struct Case {
    double Angle;
    int Readings;
  };
  // Angle 0: flight length 0, the launch point until the clock has moved on; a negative angle
  // gives a negative length and one pass.
  const Case cases[] = {{0, 2}, {-30, 2}, {90, 1 + 1021}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    LaunchParameters.Angle = c.Angle;
    EXPECT_EQ(RunFlight(), c.Readings);
  }
}

// A flight longer than the clock's 32-bit count of hundredths lasts the longest it can count,
// 2^31 - 1 hundredths; a shorter one its own length. The clock moves on by 80000 seconds at each
// reading, so a pass ends once the readings have summed beyond the flight's hundredths.
TEST_F(AnimationTest, AFlightLongerThanTheClockCountsLastsTheLongestItCounts) {
  constexpr std::int64_t Step = 8'000'000;
  const auto passesFor = [](std::int64_t hundredths) { return hundredths / Step + 1; };
  struct Case {
    double Velocity, Gravity;
    std::int64_t Passes;
  };
  const Case cases[] = {
      {1e10, 9.8, passesFor(2147483647)},
      {2e8, 9.8, passesFor(2147483647)},
      {50, 1e-6, passesFor(2147483647)},
      {1e8, 9.8, passesFor(1443075064)},  // 14430750.6... seconds: counted as they are
      {-1e10, 9.8, 1},                    // negative and beyond: one pass, as any negative one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Velocity << " " << c.Gravity);
    SetStartValues();
    LaunchParameters.Velocity = c.Velocity;
    LaunchParameters.Gravity = c.Gravity;
    std::int64_t readings = 0;
    platform::testing::SetPollHook([&] {
      platform::testing::AdvanceClock(Step);
      if (++readings > 1'000'000) test::StopRunaway("the flight does not end");
    });
    const auto stop = platform::testing::RunToStop(
        [] { ViewProjectile(LaunchParameters.Velocity, LaunchParameters.Angle); });
    EXPECT_FALSE(stop) << stop->Message;
    platform::testing::SetPollHook(nullptr);
    EXPECT_EQ(readings, 1 + c.Passes);
  }
}

TEST_F(AnimationTest, PointsOffTheRealScreenAreNotPlottedAndNeverStop) {
  struct Case {
    double MaxX, MaxY, Velocity;
  };
  const Case cases[] = {
      {1e-30, 350, 50},  // columns beyond 32 bits
      {1e-37, 350, 50},  // 640 / MaxX beyond a real
      {640, 1e-37, 50},
      {-640, -350, 50},  // mirrored, off the screen
      {640, 350, 2e5},   // positions beyond 32 bits late in a long flight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MaxX << " " << c.MaxY << " " << c.Velocity);
    SetStartValues();
    LaunchParameters.MaxX = c.MaxX;
    LaunchParameters.MaxY = c.MaxY;
    LaunchParameters.Velocity = c.Velocity;
    int readings = 0;
    // Long flights: the clock moves on in big steps.
    platform::testing::SetPollHook([&] {
      platform::testing::AdvanceClock(c.Velocity > 1000 ? 100000 : 1);
      if (++readings > 1'000'000) test::StopRunaway("the flight does not end");
    });
    const auto stop = platform::testing::RunToStop(
        [] { ViewProjectile(LaunchParameters.Velocity, LaunchParameters.Angle); });
    EXPECT_FALSE(stop) << stop->Message;
    platform::testing::SetPollHook(nullptr);
    EXPECT_GT(readings, 1);
  }
}

}  // namespace
}  // namespace trajectory
