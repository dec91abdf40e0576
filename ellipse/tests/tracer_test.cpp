// Tests of the ellipse tracer: the steps, the plotted range, the pixels of a trace, the red
// flash during the pause and the keys that end the run.
#include "ellipse/tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/testing.h"

namespace ellipse {
namespace {

using platform::Round;
using platform::Sqrt;
using Point = std::pair<int, int>;

// The points one trace plots, in order, worked out here from the ellipse's equation with the
// same real arithmetic: a step of 100 / distance from (-80, 0) taken before moving.
std::vector<Point> ExpectedTrace() {
  std::vector<Point> points;
  // The half axes are 90 across and 150 down, so a point lies within the ellipse's width when x *
  // x / 8100 is at most 1.
  const real a2 = real(90) * real(90);
  real x = -320, y = 0;
  // The step shrinks with distance: 100 / 240, about 0.42, at (-320, 0), and 100 / 170, about
  // 0.59, at (0, 150).
  auto step = [&](real fromX, real fromY) {
    return real(100) / Sqrt((fromX + real(80)) * (fromX + real(80)) + fromY * fromY);
  };
  // Outside the width nothing is plotted and y keeps its last value, which the next steps still
  // use. Screen y grows downwards from the centre (320, 240), so (0, 150) becomes pixel (320, 90).
  auto plot = [&](int sign) {
    if (x * x / a2 <= real(1)) {
      y = real(sign * 150) * Sqrt(real(1) - x * x / a2);
      points.emplace_back(Round(x) + 320, 240 - Round(y));
    }
  };
  // Each pass moves before it plots, so the starting x itself is not plotted.
  do {
    x = x + step(x, y);
    plot(+1);
  } while (x <= real(320));
  // Only x is set back, to exactly 320; y stays as the upper half left it and enters the first
  // step of the lower half.
  x = 320;
  do {
    x = x - step(x, y);
    plot(-1);
  } while (x >= real(-320));
  return points;
}

// Stores the screen row by row, so pixel (x, y) is found at index y * 640 + x.
std::vector<std::uint16_t> CaptureScreen() {
  std::vector<std::uint16_t> pixels;
  for (std::int16_t y = 0; y < 480; ++y) {
    for (std::int16_t x = 0; x < 640; ++x) pixels.push_back(platform::GetPixel(x, y));
  }
  return pixels;
}

class TracerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    platform::testing::UseManualClock(0);
  }
  void TearDown() override {
    // The hooks capture a test's local variables by reference. Removing the hook here covers a
    // test that an ASSERT left early.
    platform::testing::SetPollHook(nullptr);
    platform::testing::ResetPlatform();
  }
  static void OpenScreen() {
    OpenGraphics();
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
  }
  // Runs the program to its stop; returns its exit code.
  static int RunMain() {
    // -1 stands for a Main that returned without stopping, so it cannot pass for exit code 0.
    const auto stop = platform::testing::RunToStop(Main);
    return stop ? stop->ExitCode : -1;
  }
};

TEST(PointDistanceTest, IsTheEuclideanDistance) {
  struct Case {
    double X1, Y1, X2, Y2, Distance;
  };
  // The distances are whole numbers, as in the 3-4-5 triangle, so exact equality can be asked for.
  // The first case is the trace's first distance.
  const Case cases[] = {
      {-320, 0, -80, 0, 240}, {0, 0, 3, 4, 5}, {3, 4, 0, 0, 5}, {-80, 0, -80, 0, 0},
      {320, 0, -80, 0, 400},  {1, 1, -2, -3, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointDistance(c.X1, c.Y1, c.X2, c.Y2), real(c.Distance))
        << c.X1 << "," << c.Y1 << " to " << c.X2 << "," << c.Y2;
  }
}

TEST(StepTest, StepsAreTakenFromTheReferencePoint) {
  // First step of the upper half: D = 240.
  EXPECT_EQ(StepAlongX(-320, 0), real(100) / real(240));
  EXPECT_EQ(real(-320) + StepAlongX(-320, 0), real(-320) + real(100) / real(240));
  // First step of the lower half: from x = 320 with the y the upper half left.
  const double ys[] = {0, 0.5, 3.25, 17};
  for (const double y : ys) {
    EXPECT_EQ(StepAlongX(320, y), real(100) / Sqrt(real(400) * real(400) + real(y) * real(y)))
        << "y " << y;
  }
}

TEST(StepTest, PointsArePlottedExactlyWithinTheEllipsesWidth) {
  struct Case {
    double X;
    bool Within;
  };
  // Both ends belong to the ellipse: at x = 90 the quotient 8100 / 8100 is exactly 1 and y is 0.
  // The values 0.0001 further out must already fail.
  const Case cases[] = {
      {-90, true}, {90, true},   {0, true},     {-89.999, true}, {89.999, true},
      {-90.0001, false}, {90.0001, false}, {-320, false}, {320, false},
  };
  for (const auto& c : cases) EXPECT_EQ(WithinEllipse(c.X), c.Within) << "x " << c.X;
  EXPECT_EQ(UpperHalfY(-90), real(0));
  EXPECT_EQ(UpperHalfY(90), real(0));
  EXPECT_EQ(UpperHalfY(0), real(150));
}

TEST_F(TracerTest, TraceSetsTheEllipsesPixelsWhiteAndTheSameEachTime) {
  const std::vector<Point> expected = ExpectedTrace();
  ASSERT_GT(expected.size(), 100u);
  // The set merges points that round to the same pixel; the vector keeps them, since each still
  // has its own pause.
  std::set<Point> white(expected.begin(), expected.end());

  OpenScreen();
  TraceEllipse();
  const auto first = CaptureScreen();
  int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto color = first[y * 640 + x];
      ASSERT_EQ(color, white.count({x, y}) ? 15 : 0) << x << "," << y;
      if (color) {
        minDx = std::min(minDx, x - 320), maxDx = std::max(maxDx, x - 320);
        minDy = std::min(minDy, y - 240), maxDy = std::max(maxDy, y - 240);
      }
    }
  }
  // Steps may pass over the outermost columns, so the width is only bounded. The height must be
  // reached: y rounds to 150 for any x within about 7 of the centre, and the steps there are far
  // shorter.
  EXPECT_GE(minDx, -90);
  EXPECT_LE(maxDx, 90);
  EXPECT_EQ(minDy, -150);
  EXPECT_EQ(maxDy, 150);
  EXPECT_EQ(platform::testing::ManualClock(), expected.size()) << "one 10 ms pause per point";

  // A second trace must not depend on what the first left behind, such as its last y.
  platform::ClearViewPort();
  TraceEllipse();
  EXPECT_EQ(CaptureScreen(), first);
}

TEST_F(TracerTest, EachPointIsRedDuringItsPauseThenWhite) {
  const std::vector<Point> expected = ExpectedTrace();
  OpenScreen();
  std::size_t pauses = 0;
  bool redEachTime = true;
  bool restWhite = true;
  platform::testing::SetPollHook([&] {
    // The guard keeps surplus pauses from reading past the expected points; they are still counted
    // and fail the size check below.
    if (pauses < expected.size()) {
      const auto [x, y] = expected[pauses];
      redEachTime = redEachTime && platform::GetPixel(x, y) == 4;
      // When two points in a row share a pixel, it is red again by now, so it is not checked for
      // white.
      if (pauses > 0 && expected[pauses - 1] != expected[pauses]) {
        const auto [px, py] = expected[pauses - 1];
        restWhite = restWhite && platform::GetPixel(px, py) == 15;
      }
    }
    ++pauses;
  });
  TraceEllipse();
  platform::testing::SetPollHook(nullptr);
  EXPECT_EQ(pauses, expected.size());
  EXPECT_TRUE(redEachTime);
  EXPECT_TRUE(restWhite);
}

TEST_F(TracerTest, KeyEndsTheRunOnlyAfterAWholeTrace) {
  // With one hundredth of a second per point, the number of points is also the length of a trace
  // on the manual clock.
  const std::uint32_t perTrace = static_cast<std::uint32_t>(ExpectedTrace().size());
  struct Case {
    const char* When;
    long PushAt;  // manual clock in hundredths at which the key comes; -1: before the start
    std::uint32_t Traces;
  };
  const Case cases[] = {
      {"waiting before the start", -1, 1},
      {"early in the upper half", 5, 1},
      {"in the lower half", perTrace - perTrace / 4, 1},
      {"at the last points of the first trace", perTrace - 1, 1},
      {"early in the second trace", perTrace + 3, 2},
  };
  for (const auto& c : cases) {
    platform::testing::ResetPlatform();
    platform::testing::UseManualClock(0);
    if (c.PushAt < 0) platform::testing::PushKeys("k");
    bool pushed = c.PushAt < 0;
    // Puts the key in once, at the first pause at or after PushAt; for -1 it is already waiting.
    platform::testing::SetPollHook([&] {
      if (!pushed && platform::testing::ManualClock() >= static_cast<std::uint32_t>(c.PushAt)) {
        pushed = true;
        platform::testing::PushKeys("k");
      }
    });
    EXPECT_EQ(RunMain(), 0) << c.When;
    platform::testing::SetPollHook(nullptr);
    // The run must end on a whole number of traces: a key at perTrace + 3 lets the second trace
    // finish, so the clock shows 2 * perTrace.
    EXPECT_EQ(platform::testing::ManualClock(), c.Traces * perTrace) << c.When;
    ASSERT_TRUE(platform::KeyPressed()) << "the key stays unread: " << c.When;
    EXPECT_EQ(platform::ReadKey(), 'k');
    EXPECT_EQ(platform::testing::TakeConsoleOutput(), "") << "nothing on the console";
  }
}

}  // namespace
}  // namespace ellipse
