// Tests of the gravity step, the motion, the plotting and the step loop, and of the limits that
// keep every scenario running.
#include "nbody/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "nbody/real_range.h"
#include "nbody/tests/nbody_test_support.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/graphics/seams.h"

namespace nbody {
namespace {

using platform::Abs;
using platform::ArcTan;
using platform::Cos;
using platform::Round;

// The end of the range of a real. The tests below expect values that would pass it to stop at plus
// or minus this.
const real Largest(LargestRealValue);

// One body in plain doubles, without a Z position. The order of the fields matters because the
// tables fill them by position: {100, 200, 0, 0, 30} is a body at rest with mass 30.
struct Placed {
  double PosX, PosY, VelX, VelY, Mass;
};

// The count goes up before each body is stored, so the first entry lands in Bodies[1], and list
// entry k - 1 is body k. This relies on the count having been cleared first. The values become
// reals here, so exact expectations must start from real(p.PosX) and not from the double.
void PlaceBodies(double g, const std::vector<Placed>& bodies) {
  test::ClearBodies();
  G = real(g);
  for (const Placed& p : bodies) {
    Body& b = Bodies[++BodyCount];
    b.PosX = real(p.PosX);
    b.PosY = real(p.PosY);
    b.VelX = real(p.VelX);
    b.VelY = real(p.VelY);
    b.Mass = real(p.Mass);
  }
}

// The acceleration of body i towards j as the step writes it, in reals.
real WrittenAcceleration(int i, int j) {
  // The order of the operations is part of the expectation, since each one rounds: the tests
  // compare for equality. It needs a nonzero mass, a nonzero distance and products within range.
  // With G 2, masses 30 and 10 and distance 60 it is 600 / 3600 / 30, about 0.00556.
  const real r = Distance(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
  return ((G * Bodies[i].Mass) * Bodies[j].Mass) / (r * r) / Bodies[i].Mass;
}

// Velocities change first and positions then use them, so a body at rest already moves in its
// first step. Plotting comes last, so the first dot shows the position after one move.
void Step() {
  GravityStep();
  MoveBodies();
  PlotBodies();
}

// Every test starts from a reset platform with no bodies and an open 640 by 480 screen. A test
// that needs another state, such as a closed screen, has to make it itself.
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    test::ClearBodies();
    std::int16_t driver = platform::VGA;
    std::int16_t mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    ASSERT_EQ(platform::GraphResult(), platform::grOk);
  }
  void TearDown() override {
    // The hooks capture local variables of the tests by reference, so none may outlive its test,
    // including one that ended early at a failed assertion.
    platform::testing::SetPollHook(nullptr);
    platform::testing::ResetPlatform();
  }

  // Counts the pixels of any colour but 0 over the whole screen, so several dots on one pixel
  // count once.
  static int LitPixels() {
    int lit = 0;
    for (std::int16_t y = 0; y < 480; ++y)
      for (std::int16_t x = 0; x < 640; ++x) lit += platform::GetPixel(x, y) != 0;
    return lit;
  }
};

TEST_F(SimulationTest, DistanceIsTheLengthInThePlane) {
  // The differences are 3 and 4, which give exactly 5. Body 3 stands on body 1 in the plane, so
  // its distance must be 0 whatever its Z.
  PlaceBodies(1, {{100, 200, 0, 0, 1}, {103, 196, 0, 0, 1}, {100, 200, 0, 0, 1}});
  Bodies[3].PosZ = real(1000);  // takes no part
  EXPECT_EQ(Distance(1, 2), real(5));
  EXPECT_EQ(Distance(2, 1), real(5));
  EXPECT_EQ(Distance(1, 3), real(0));
}

TEST_F(SimulationTest, ALoneBodyMovesInAStraightLineAndLeavesATrail) {
  struct Case {
    Placed Body;
    int Steps;
  };
  // The moving bodies advance more than a pixel per step along the row and stay on the screen, so
  // each step lights a new pixel. The last one ends at column 10 + 30 * 7.25 = 227.5 and row 470 -
  // 30 * 9.125 = 196.25.
  const Case cases[] = {
      {{100, 100, 1.5, -0.5, 10}, 20},
      {{320.4, 240.6, 0, 0, 10}, 5},
      {{10, 470, 7.25, -9.125, 0}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body.PosX);
    // Dots of the case before would otherwise be counted by LitPixels.
    platform::ClearViewPort();
    PlaceBodies(50, {c.Body});
    real x(c.Body.PosX), y(c.Body.PosY);
    for (int step = 1; step <= c.Steps; ++step) {
      Step();
      // The expected position is added up step by step in reals, as the motion does it. Start plus
      // steps times velocity could round differently and fail the exact comparison.
      x = x + real(c.Body.VelX);
      y = y + real(c.Body.VelY);
      ASSERT_EQ(Bodies[1].PosX, x) << "step " << step;
      ASSERT_EQ(Bodies[1].PosY, y) << "step " << step;
      ASSERT_EQ(platform::GetPixel(static_cast<std::int16_t>(Round(x)),
                                   static_cast<std::int16_t>(Round(y))),
                1);
    }
    EXPECT_EQ(Bodies[1].VelX, real(c.Body.VelX));
    EXPECT_EQ(Bodies[1].VelY, real(c.Body.VelY));
    const bool atRest = c.Body.VelX == 0 && c.Body.VelY == 0;
    EXPECT_EQ(LitPixels(), atRest ? 1 : c.Steps) << "one dot per step, never erased";
  }
}

TEST_F(SimulationTest, BodiesOnARowOrAColumnArePulledAlongItByTheFullAcceleration) {
  struct Case {
    const char* What;
    double G;
    std::vector<Placed> Bodies;
    bool OnARow;
  };
  const Case cases[] = {
      {"row", 2, {{100, 200, 0, 0, 30}, {160, 200, 0, 0, 10}}, true},
      {"row, moving", 0.5, {{400, 50, 1, 2, 7}, {300, 50, -1, 0.5, 70}}, true},
      {"column", 2, {{100, 200, 0, 0, 30}, {100, 250, 0, 0, 10}}, false},
      {"column, negative G", -3, {{10, 400, 0.25, 0, 5}, {10, 100, 0, -1, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    PlaceBodies(c.G, c.Bodies);
    const real a1 = WrittenAcceleration(1, 2);
    const real a2 = WrittenAcceleration(2, 1);
    GravityStep();
    for (int i = 1; i <= 2; ++i) {
      const Placed& p = c.Bodies[i - 1];
      // The list counts from 0 and Bodies from 1: for body 1 the other is entry 1, for body 2 it
      // is entry 0.
      const Placed& other = c.Bodies[2 - i];
      const real a = i == 1 ? a1 : a2;
      if (c.OnARow) {
        // On an axis the factor along the line is exactly 1 and the velocity across it must not
        // change at all, so both are compared for equality. With a negative G the acceleration is
        // negative and the same signs push the bodies apart.
        const real expected = p.PosX < other.PosX ? real(p.VelX) + a : real(p.VelX) - a;
        EXPECT_EQ(Bodies[i].VelX, expected) << "body " << i;
        EXPECT_EQ(Bodies[i].VelY, real(p.VelY)) << "body " << i;
      } else {
        const real expected = p.PosY < other.PosY ? real(p.VelY) + a : real(p.VelY) - a;
        EXPECT_EQ(Bodies[i].VelY, expected) << "body " << i;
        EXPECT_EQ(Bodies[i].VelX, real(p.VelX)) << "body " << i;
      }
    }
  }
}

TEST_F(SimulationTest, TwoEqualMassesAtRestEachMoveGmOverRSquaredTowardsTheOther) {
  struct Case {
    double G, Mass, X1, X2, Y;
  };
  // In the first case each body moves 100 / 40² = 0.0625, to 300.0625 and 339.9375. In the last
  // the distance is 1 and each moves 3, so the bodies pass each other, to 323 and 318. The
  // expectation holds for a single step only, as the distance changes afterwards.
  const Case cases[] = {
      {1, 100, 300, 340, 240},
      {6.6743e-2, 2500, 100, 500, 10},
      {3, 1, 320, 321, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X2 - c.X1);
    PlaceBodies(c.G, {{c.X1, c.Y, 0, 0, c.Mass}, {c.X2, c.Y, 0, 0, c.Mass}});
    Step();
    const double r = c.X2 - c.X1;
    const double moved = c.G * c.Mass / (r * r);
    // Within the rounding of a position to a real: about 12 digits.
    const double tolerance = 1e-11 * c.X2;
    EXPECT_NEAR(Bodies[1].PosX.ToDouble(), c.X1 + moved, tolerance);
    EXPECT_NEAR(Bodies[2].PosX.ToDouble(), c.X2 - moved, tolerance);
    EXPECT_EQ(Bodies[1].PosY, real(c.Y));
    EXPECT_EQ(Bodies[2].PosY, real(c.Y));
  }
}

TEST_F(SimulationTest, APullOffTheAxesFollowsTheWrittenArctangentAndCosine) {
  // Bodies 2 and 3 lie on opposite sides of body 1, each 30 across and 40 down or up, so the
  // distance is 50 and the factors are 0.6 and 0.8.
  PlaceBodies(1, {{100, 100, 0, 0, 1}, {130, 140, 0, 0, 1}, {70, 60, 0, 0, 1}});
  const real a(3.5);
  const real dx = Bodies[1].PosX - Bodies[2].PosX;
  const real dy = Bodies[1].PosY - Bodies[2].PosY;
  // Only the velocity of the first body named changes. Body 2 is therefore still at rest when its
  // own turn comes, and each expectation below can start from 0.
  ApplyPull(a, 1, 2);
  // The cosine of the arctangent of 40 / 30 is 30 / 50. The check is exact because it repeats the
  // same real operations; the nearby comparison with 3.5 * 0.6 = 2.1 shows that the formula itself
  // is right.
  EXPECT_EQ(Bodies[1].VelX, real(0) + a * Cos(ArcTan(Abs(dy / dx))));
  EXPECT_EQ(Bodies[1].VelY, real(0) + a * Cos(ArcTan(Abs(dx / dy))));
  // Along the line towards the other body: the factors are abs(dx) / r and abs(dy) / r.
  EXPECT_NEAR(Bodies[1].VelX.ToDouble(), 3.5 * 30 / 50, 1e-9);
  EXPECT_NEAR(Bodies[1].VelY.ToDouble(), 3.5 * 40 / 50, 1e-9);
  ApplyPull(a, 3, 1);  // body 3 lies up and to the left: pulled right and down
  EXPECT_NEAR(Bodies[3].VelX.ToDouble(), 3.5 * 30 / 50, 1e-9);
  EXPECT_NEAR(Bodies[3].VelY.ToDouble(), 3.5 * 40 / 50, 1e-9);
  ApplyPull(a, 2, 1);  // body 2 lies down and to the right: pulled left and up
  EXPECT_NEAR(Bodies[2].VelX.ToDouble(), -3.5 * 30 / 50, 1e-9);
  EXPECT_NEAR(Bodies[2].VelY.ToDouble(), -3.5 * 40 / 50, 1e-9);
}

TEST_F(SimulationTest, PullsOnABodyAddUpInOrderOnTheStartPositions) {
  PlaceBodies(
      2, {{200, 200, 0.5, 0, 3}, {260, 200, 0, 0, 5}, {200, 120, 0, 0, 7}, {150, 250, 0, -1, 11}});
  // Copies entries 0 to 4, so that expected[i] and Bodies[i] are the same body. Element 0 is only
  // carried along.
  std::vector<Body> expected(Bodies.begin(), Bodies.begin() + 5);
  for (int i = 1; i <= 4; ++i) {
    // The pulls are added in rising order of j. Each addition rounds, so another order could give
    // other last digits and break the equality below.
    for (int j = 1; j <= 4; ++j) {
      if (j == i) continue;
      const real dx = Bodies[i].PosX - Bodies[j].PosX;
      const real dy = Bodies[i].PosY - Bodies[j].PosY;
      const real a = WrittenAcceleration(i, j);
      // Equal coordinates take neither branch, which also keeps the division by a zero difference
      // from being evaluated. Bodies 1 and 2 share a row and bodies 1 and 3 a column, so both
      // situations occur here.
      if (dx > real(0)) expected[i].VelX = expected[i].VelX - a * Cos(ArcTan(Abs(dy / dx)));
      if (dx < real(0)) expected[i].VelX = expected[i].VelX + a * Cos(ArcTan(Abs(dy / dx)));
      if (dy > real(0)) expected[i].VelY = expected[i].VelY - a * Cos(ArcTan(Abs(dx / dy)));
      if (dy < real(0)) expected[i].VelY = expected[i].VelY + a * Cos(ArcTan(Abs(dx / dy)));
    }
  }
  GravityStep();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Bodies[i].VelX, expected[i].VelX) << "body " << i;
    EXPECT_EQ(Bodies[i].VelY, expected[i].VelY) << "body " << i;
    EXPECT_EQ(Bodies[i].PosX, expected[i].PosX) << "positions stay within the step";
  }
  MoveBodies();
  for (int i = 1; i <= 4; ++i) {
    // The move uses the velocity after the pulls, not the one the body started the step with.
    EXPECT_EQ(Bodies[i].PosX, expected[i].PosX + expected[i].VelX) << "body " << i;
    EXPECT_EQ(Bodies[i].PosY, expected[i].PosY + expected[i].VelY) << "body " << i;
  }
}

TEST_F(SimulationTest, WithoutGravityEveryBodyMovesInAStraightLine) {
  const std::vector<Placed> placed = {
      {100, 100, 1, 0, 1e6}, {110, 100, 0, 1, 1e6}, {300, 300, -2, 0.5, 5}, {300, 300, 0, 0, 0}};
  // With G at 0 even masses of a million only 10 apart must not bend a path. Bodies 3 and 4 start
  // on one point, and body 4 has no mass.
  PlaceBodies(0, placed);
  for (int step = 1; step <= 10; ++step) Step();
  for (int i = 1; i <= 4; ++i) {
    real x(placed[i - 1].PosX), y(placed[i - 1].PosY);
    for (int step = 1; step <= 10; ++step) {
      x = x + real(placed[i - 1].VelX);
      y = y + real(placed[i - 1].VelY);
    }
    EXPECT_EQ(Bodies[i].PosX, x) << "body " << i;
    EXPECT_EQ(Bodies[i].PosY, y) << "body " << i;
  }
}

TEST_F(SimulationTest, PlotsEachBodyInItsColourAndTheHigherNumberShowsOnASharedPixel) {
  PlaceBodies(0, {{10, 10, 1, 1, 1}, {20, 10.4, 1, 1, 1}, {20.4, 10, 1, 1, 1}, {50, 50, 1, 1, 1}});
  Step();
  // After one step body 2 is at (21, 11.4) and body 3 at (21.4, 11). Both round to (21, 11), so
  // four bodies light three pixels.
  EXPECT_EQ(platform::GetPixel(11, 11), 1);
  EXPECT_EQ(platform::GetPixel(21, 11), 3) << "body 3 is plotted after body 2";
  EXPECT_EQ(platform::GetPixel(51, 51), 4);
  EXPECT_EQ(platform::GetPixel(10, 10), 0) << "the loaded positions are never plotted";
  EXPECT_EQ(LitPixels(), 3);
}

TEST_F(SimulationTest, PositionsRoundToTheNearestPixelHalvesAwayFromZero) {
  PlaceBodies(0, {{99.5, 50.49, 0, 0, 1},
                  {-0.5, 100, 0, 0, 1},
                  {200.5, 479.5, 0, 0, 1},
                  {639.5, 300, 0, 0, 1}});
  // Plotted without a move, so the positions above are rounded just as they stand. Body 2 is the
  // telling one: rounding halves upwards or to even would turn -0.5 into 0 and light the left edge
  // of the screen.
  PlotBodies();
  EXPECT_EQ(platform::GetPixel(100, 50), 1);
  EXPECT_EQ(LitPixels(), 1) << "-0.5 rounds to -1, 479.5 to 480, 639.5 to 640: off the screen";
}

TEST_F(SimulationTest, EveryBodyIsHandedToTheScreenEvenFarOffIt) {
  // NOTE: the platform tells a drawing program from a waiting one by its drawing operations; a
  // step whose bodies have all flown far away must still count as drawing, or the loop would
  // slow down to the pace of an idle poll.
  PlaceBodies(0, {{1e30, 5, 0, 0, 1}, {-4e4, -1e20, 0, 0, 1}, {100, 3e9, 0, 0, 1}});
  // Opening the screen may already have counted as drawing, so only the difference over the call
  // is checked: one operation for each of the three bodies.
  const std::uint64_t before = platform::graphics::DrawingCounter();
  PlotBodies();
  EXPECT_EQ(platform::graphics::DrawingCounter() - before, 3u);
  EXPECT_EQ(LitPixels(), 0);
}

TEST_F(SimulationTest, BodiesBeyondTheFifteenthColourStayVisible) {
  std::vector<Placed> placed;
  // The bodies stand 10 columns apart so that each has a pixel of its own. Using the body number
  // itself modulo 16 would give body 16 colour 0, the same as the background.
  for (int k = 1; k <= MaxBodies; ++k) placed.push_back({10.0 * k, 100, 0, 0, 1});
  PlaceBodies(0, placed);
  PlotBodies();
  for (int k = 1; k <= MaxBodies; ++k)
    EXPECT_NE(platform::GetPixel(static_cast<std::int16_t>(10 * k), 100), 0) << "body " << k;
}

TEST_F(SimulationTest, RunsAtLeastOneStepAndLeavesTheKeyUnread) {
  struct Case {
    // The number of the key poll during which the key arrives.
    int KeyAtPoll;  // 0: a key waits before the run
    int Steps;
  };
  // A key that arrives at poll 3 ends the run after step 3: there is one poll after each step, and
  // it sees the key at once. A key already waiting still lets the first step through.
  const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.KeyAtPoll);
    // Each case gets a fresh screen, since LitPixels must count the dots of this run alone. The
    // reset takes the open screen with it, hence the new InitGraph.
    platform::testing::ResetPlatform();
    std::int16_t driver = platform::VGA, mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
    PlaceBodies(0, {{0, 0, 1, 0, 1}});
    int polls = 0;
    if (c.KeyAtPoll == 0) platform::testing::PushKeys("q");
    platform::testing::SetPollHook([&] {
      if (++polls == c.KeyAtPoll) platform::testing::PushKeys("q");
    });
    RunSimulation();
    platform::testing::SetPollHook(nullptr);
    EXPECT_EQ(Bodies[1].PosX, real(c.Steps));
    // The body starts in column 0, which is not plotted, and moves one column per step, so columns
    // 1 to 639 are the most it could light.
    EXPECT_EQ(LitPixels(), std::min(c.Steps, 639));
    // The run may only look at the key, not take it. The test must stop here if it is gone,
    // because ReadKey would wait for one.
    ASSERT_TRUE(platform::KeyPressed()) << "the key stays unread";
    EXPECT_EQ(platform::ReadKey(), 'q');
  }
}

TEST_F(SimulationTest, TheWholeRunAsksLoadsAnimatesAndClosesTheScreen) {
  test::ScratchFolder folder;
  // The file holds G and then six numbers for each body: the position in X, Y and Z, the velocity
  // in X and Y, and the mass. These are two equal bodies at rest, 40 apart.
  const std::string path = folder.Write("two.scn",
                                        "1\r\n300\r\n240\r\n0\r\n0\r\n0\r\n100\r\n"
                                        "340\r\n240\r\n0\r\n0\r\n0\r\n100\r\n");
  // The program opens a screen of its own, so the one from SetUp is closed first.
  platform::CloseGraph();
  platform::testing::SetConsoleInput(path + "\n");
  int polls = 0;
  platform::testing::SetPollHook([&] {
    if (++polls == 5) platform::testing::PushKeys(" ");
  });
  ASSERT_FALSE(test::StopOf(Main));
  EXPECT_EQ(platform::testing::TakeConsoleOutput(), "File Name\n");
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
  EXPECT_GT(Bodies[1].PosX, real(300));
  EXPECT_LT(Bodies[2].PosX, real(340));
  // Drawing without an open screen stops the program with exit code 1, so a stop here proves that
  // the run closed it.
  const auto drawing = test::StopOf([] { platform::PutPixel(0, 0, 1); });
  ASSERT_TRUE(drawing) << "the screen is closed at the end";
  EXPECT_EQ(drawing->ExitCode, 1);
}

TEST_F(SimulationTest, PullAccelerationFollowsTheForceAndKeepsToTheRangeOfAReal) {
  struct Case {
    const char* What;
    double G, R, MassI, MassJ;
    std::function<void(real)> Check;
  };
  // Builds a check against the written formula, evaluated in reals in the same order, for inputs
  // whose intermediate results all stay in range.
  const auto exactly = [](double g, double r, double mi, double mj) {
    return [=](real a) {
      const real rr = real(r) * real(r);
      EXPECT_EQ(a, ((real(g) * real(mi)) * real(mj)) / rr / real(mi));
    };
  };
  // The tolerance is relative, so an expected 0 leaves none: near(0) accepts exactly 0 only.
  const auto near = [](double expected) {
    return [=](real a) { EXPECT_NEAR(a.ToDouble(), expected, std::fabs(expected) * 1e-11); };
  };
  const auto none = [](real a) { EXPECT_EQ(a, real(0)); };
  const auto limit = [](double sign) {
    return [=](real a) { EXPECT_EQ(a, sign > 0 ? Largest : -Largest); };
  };
  // Several cases have a result in range although a step on the way is not. With masses of 1e30
  // the product is 1e60, but 1e60 / 100 / 1e30 is 1e28. A body of mass 0 cannot be divided by its
  // own mass, so its acceleration is G * m / r² of the other body: 2 * 50 / 100 = 1.
  const Case cases[] = {
      {"as written", 2, 40, 30, 10, exactly(2, 40, 30, 10)},
      {"as written, negative mass", 0.5, 3, -7, 11, exactly(0.5, 3, -7, 11)},
      {"mass 0 is a test particle", 2, 10, 0, 50, near(2.0 * 50 / 100)},
      {"mass 0 pulled by mass 0", 2, 10, 0, 0, near(0)},
      {"at the same point", 2, 0, 5, 5, none},
      {"r * r below the smallest real", 2, 1e-30, 5, 5, none},
      {"G * m * m beyond the range", 1, 10, 1e30, 1e30, near(1e28)},
      {"G * m beyond the range", 1e20, 1e10, 1e20, 3, near(3e0)},
      {"r * r beyond the range", 5, 1e20, 1e10, 1e10, near(5e10 / 1e40)},
      {"far apart, tiny pull", 1, 1e30, 1, 1, near(0)},
      {"acceleration beyond the range", 1e38, 1e-5, 1e38, 1e38, limit(1)},
      {"negative acceleration beyond the range", -1e38, 1e-5, 1, 1e38, limit(-1)},
      {"test particle beyond the range", 1e38, 1e-10, 0, 1e38, limit(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    G = real(c.G);
    real a;
    // A runtime error counts as a failure of the case and must be ruled out before the value is
    // looked at.
    ASSERT_FALSE(
        test::StopOf([&] { a = PullAcceleration(real(c.R), real(c.MassI), real(c.MassJ)); }));
    c.Check(a);
  }
}

// Scenarios that would stop with a runtime error if computed blindly: each runs for some steps
// without a stop and with the outcome a user expects.
TEST_F(SimulationTest, NoScenarioStopsTheProgram) {
  struct Case {
    const char* What;
    double G;
    std::vector<Placed> Bodies;
    std::function<void()> Check;
  };
  // The checks run after the eighth step, so they see the final state and the dots of the whole
  // run. The last case uses positions that would come back onto the screen if cut to 16 bits:
  // 65636 - 65536 is 100, and so is -65436 + 65536.
  const Case cases[] = {
      {"a body of mass 0 is pulled as a test particle",
       1,
       {{100, 200, 0, 0, 1000}, {110, 200, 0, 0, 0}},
       [] {
         EXPECT_EQ(Bodies[1].PosX, real(100)) << "mass 0 pulls nothing";
         // The pull at distance 10 is 1000 / 100 = 10, so the first step puts body 2 exactly on
         // body 1, where there is no pull, and it flies on to 90. It swings back to 110 and is at
         // 90 again after step 8.
         EXPECT_LT(Bodies[2].PosX, real(110));
       }},
      {"an extra all-zero body",
       1,
       {{100, 200, 1, 0, 1000}, {0, 0, 0, 0, 0}},
       [] { EXPECT_GT(Bodies[2].PosX, real(0)) << "pulled towards body 1"; }},
      {"two bodies at one point",
       1,
       {{100, 100, 0, 0, 5}, {100, 100, 0, 0, 5}},
       [] {
         EXPECT_EQ(Bodies[1].PosX, real(100));
         EXPECT_EQ(Bodies[2].PosY, real(100));
         // Neither body has a direction to be pulled in, so both stay, and body 2 is plotted last.
         EXPECT_EQ(platform::GetPixel(100, 100), 2);
       }},
      {"two all-zero bodies",
       1,
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
       [] { EXPECT_EQ(platform::GetPixel(0, 0), 2); }},
      {"bodies so close that r * r is below the smallest real",
       1,
       {{1e-30, 0, 0, 0, 5}, {2e-30, 0, 0, 0, 5}},
       [] { EXPECT_EQ(Bodies[1].PosX, real(1e-30)); }},
      {"a quotient of differences beyond the range",
       1,
       {{0, 100, 0, 0, 1}, {1e-37, 300, 0, 0, 1}},
       [] {
         // The quotient of the differences is 200 / 1e-37 = 2e39, more than a real can hold. The
         // pull must still come out as one straight down the column.
         EXPECT_GT(Bodies[1].PosY, real(100)) << "pulled down the column";
         EXPECT_NEAR(Bodies[1].PosX.ToDouble(), 0, 1e-6) << "hardly along the row";
       }},
      {"huge masses",
       1,
       {{300, 240, 0, 0, 1e30}, {310, 240, 0, 0, 1e30}},
       [] {
         // The first pull is 1e30 / 100 = 1e28, which throws each body far past the other. At the
         // new distance the pull is negligible, so the speed stays and the bodies keep flying
         // apart.
         EXPECT_GT(Bodies[1].PosX, real(1e28)) << "flung apart after passing";
         EXPECT_EQ(platform::GetPixel(300, 240), 0);
       }},
      {"an acceleration beyond the range",
       1e38,
       {{300, 240, 0, 0, 1e38}, {300, 241, 0, 0, 1e38}},
       [] {
         // The pull asked for is about 1e76 and is held at the largest real. Abs leaves open at
         // which end of the range the body finishes.
         EXPECT_EQ(Abs(Bodies[1].PosY), Largest) << "at the end of the range";
         EXPECT_EQ(Abs(Bodies[1].VelY), Largest);
       }},
      {"positions at the ends of the range",
       1,
       {{1.7e38, -1.7e38, 1e38, -1e38, 1}, {-1.7e38, 1.7e38, -1e38, 1e38, 1}},
       [] {
         // The first move would reach 2.7e38, so the position stays at the end of the range.
         EXPECT_EQ(Bodies[1].PosX, Largest);
         EXPECT_EQ(Bodies[2].PosX, -Largest);
       }},
      {"bodies far apart",
       1,
       {{1e25, 0, 0, 0, 1e10}, {-1e25, 0, 0, 0, 1e10}},
       [] { EXPECT_EQ(Bodies[1].PosX, real(1e25)) << "no pull to speak of"; }},
      {"a position beyond a 32-bit integer",
       0,
       {{3e9, 10, 0, 0, 1}, {10, 10, 0, 0, 1}},
       [] { EXPECT_EQ(LitPixels(), 1); }},
      {"a position beyond a screen coordinate",
       0,
       {{65636, 100, 0, 0, 1}, {100, -65436, 0, 0, 1}, {-32769, 5, 0, 0, 1}},
       [] { EXPECT_EQ(LitPixels(), 0) << "nothing wraps around onto the screen"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    platform::ClearViewPort();
    PlaceBodies(c.G, c.Bodies);
    const auto stop = test::StopOf([] {
      for (int step = 1; step <= 8; ++step) Step();
    });
    ASSERT_FALSE(stop) << stop->Message;
    c.Check();
  }
}

// --- Whole runs, step by step: the step as written and the recorded trajectories ----------------

// The step in its written form: for every body i, the pull of every other body j in turn,
// through Distance, PullAcceleration and ApplyPull, on the positions at the start of the step.
void WrittenGravityStep() {
  // ApplyPull changes velocities only, so every distance here is still that of the start of the
  // step, with no copy of the positions needed.
  for (std::int16_t i = 1; i <= BodyCount; ++i)
    for (std::int16_t j = 1; j <= BodyCount; ++j)
      if (j != i) ApplyPull(PullAcceleration(Distance(i, j), Bodies[i].Mass, Bodies[j].Mass), i, j);
}

// FNV-1a over the bits of every body's position and velocity.
std::uint64_t Digest(std::uint64_t hash) {
  // The hash so far goes in and the new one comes out, so the digests of successive steps chain
  // into one that also depends on their order.
  for (int k = 1; k <= BodyCount; ++k)
    for (const real* value : {&Bodies[k].PosX, &Bodies[k].PosY, &Bodies[k].VelX, &Bodies[k].VelY}) {
      const double d = value->ToDouble();
      std::uint64_t bits;
      // Hashing the bits rather than comparing values also tells 0 from -0. The bytes are then
      // taken by shifting, lowest first, so the memory order of the machine does not matter.
      std::memcpy(&bits, &d, sizeof bits);
      for (int byte = 0; byte < 8; ++byte) hash = (hash ^ ((bits >> (8 * byte)) & 0xFF)) * 0x100000001b3;
    }
  return hash;
}

struct Scene {
  double G;
  std::vector<Placed> Bodies;
};

// A number from the whole range of a real, or a screen coordinate, or 0, from 64 random bits.
// NOTE: made from the generator's raw output only, which the language fixes, so the scenes
// are the same with every standard library.
double WildNumber(std::uint64_t bits, bool coordinate) {
  // One number in ten is 0. For a coordinate, picks 1 to 5 give a value between -640 and 640, and
  // the other four fall through to the whole range.
  const int pick = static_cast<int>(bits % 10);
  if (pick == 0) return 0;
  const double sign = (bits >> 4) & 1 ? -1.0 : 1.0;
  const double unit = static_cast<double>(bits >> 11) * 0x1p-53;  // [0, 1)
  if (coordinate && pick < 6) return sign * 640 * unit;
  // The exponent runs from -127 to 125, so the magnitude is at least 2^-127 and below 2^126, about
  // 8.5e37, which is still within a real.
  return sign * std::ldexp(1 + unit, static_cast<int>((bits >> 5) % 253) - 127);
}

std::vector<Scene> WildScenes(int count) {
  // The recorded digest depends on this seed and on the number and order of the draws below. One
  // draw more or less changes every scene after it.
  std::mt19937_64 random(2026);
  std::vector<Scene> scenes;
  for (int s = 0; s < count; ++s) {
    Scene scene{WildNumber(random(), false), {}};
    // From 2 to 6 bodies. At least two are needed, as the special cases below write to the second
    // one.
    const int n = 2 + static_cast<int>(random() % 5);
    for (int k = 0; k < n; ++k)
      scene.Bodies.push_back({WildNumber(random(), true), WildNumber(random(), true),
                              WildNumber(random(), false), WildNumber(random(), false),
                              WildNumber(random(), false)});
    // The copy takes velocity and mass too, not just the position. Scene 0 meets all three
    // conditions.
    if (s % 5 == 0) scene.Bodies[1] = scene.Bodies[0];                // two at one point
    if (s % 7 == 0) scene.Bodies[1].PosX = scene.Bodies[0].PosX;      // one column
    if (s % 11 == 0) scene.Bodies[1].PosY = scene.Bodies[0].PosY;     // one row
    scenes.push_back(scene);
  }
  return scenes;
}

Scene ExampleScene() {
  // The path is relative, so the test has to run from the folder that holds nbody. If the file
  // cannot be opened no numbers are read, and numbers.at(0) throws instead of reading past the
  // end.
  std::ifstream file("nbody/examples/three_bodies.scn", std::ios::binary);
  std::vector<double> numbers;
  for (std::string line; std::getline(file, line);) {
    // The file is opened in binary, so the CR of each CR LF line end is still there. It goes
    // first, so that a blank line counts as empty below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) numbers.push_back(test::Parsed(line).ToDouble());
  }
  Scene scene{numbers.at(0), {}};
  for (std::size_t k = 1; k + 5 < numbers.size() + 1; k += 6)
    scene.Bodies.push_back(
        {numbers[k], numbers[k + 1], numbers[k + 3], numbers[k + 4], numbers[k + 5]});
  return scene;
}

// Odd bodies go on the ring of radius 200 and even ones on that of 120, each moving at 0.3 at
// right angles to its radius. Of 60 bodies, number 60 starts at about (440, 240) with velocity (0,
// 0.3).
Scene RingScene(int n) {
  Scene scene{0.05, {}};
  for (int k = 1; k <= n; ++k) {
    const double radius = k % 2 == 0 ? 120 : 200;
    const double angle = 2 * M_PI * k / n;
    scene.Bodies.push_back({320 + radius * std::cos(angle), 240 + radius * std::sin(angle),
                            -0.3 * std::sin(angle), 0.3 * std::cos(angle), 10});
  }
  return scene;
}

// Compares whole bodies byte by byte, including the fields that the step should leave alone.
bool SameBits(const Body& a, const Body& b) {
  return std::memcmp(&a, &b, sizeof(Body)) == 0;
}

// Runs a scene with the program's step and with the written one side by side, bit for bit equal
// at every step, and returns the digest of the whole run.
std::uint64_t RunBothWays(const Scene& scene, int steps) {
  PlaceBodies(scene.G, scene.Bodies);
  // Both ways share G and the body count, which the steps leave as they are. Only the table of
  // bodies is swapped in and out around each step.
  auto program = Bodies;
  auto written = Bodies;
  std::uint64_t digest = 0xcbf29ce484222325;
  for (int step = 1; step <= steps; ++step) {
    Bodies = written;
    WrittenGravityStep();
    MoveBodies();
    written = Bodies;
    Bodies = program;
    GravityStep();
    MoveBodies();
    program = Bodies;
    for (int k = 1; k <= BodyCount; ++k)
      if (!SameBits(program[k], written[k])) {
        ADD_FAILURE() << "body " << k << " differs from the written step at step " << step;
        // The failure is already recorded, and going on would only report the same difference
        // again at each later step.
        return 0;
      }
    // Digest reads the global table, which at this point holds the result of the program's own
    // step.
    digest = Digest(digest);
  }
  return digest;
}

// The program's step equals the written one at every step of long runs, and gives the same
// trajectories as it always has: the example, 60 bodies, and scenes with numbers from the whole
// range of a real, which go through every limit of the step.
// NOTE: the digests were recorded from the step as it stood before its range guards were folded
// into the real operations; the library's arctangent and cosine (glibc's) enter every pull.
TEST_F(SimulationTest, TheStepKeepsItsTrajectoriesBitForBit) {
  struct Case {
    const char* What;
    std::vector<Scene> Scenes;
    int Steps;
    std::uint64_t Digest;
  };
  const Case cases[] = {
      {"the example's figure eight", {ExampleScene()}, 3000, 0x80b91b19c3d34cf5},
      {"60 bodies on two rings", {RingScene(60)}, 150, 0x8e94a08a088e8d05},
      {"400 scenes from the whole range", WildScenes(400), 40, 0xc961d8d690caf324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::uint64_t digest = 0;
    for (const Scene& scene : c.Scenes) {
      std::uint64_t run = 0;
      const auto stop = test::StopOf([&] { run = RunBothWays(scene, c.Steps); });
      ASSERT_FALSE(stop) << stop->Message;
      // For a single scene this is simply its own digest, as 0 * 31 + run. With several, the
      // factor makes the order of the scenes count.
      digest = digest * 31 + run;
    }
    EXPECT_EQ(digest, c.Digest) << std::hex << digest;
  }
}

}  // namespace
}  // namespace nbody
