// Tests that a pull follows the positions its bodies have when it runs, whatever pair was
// measured before it: the step's record of the pair last measured is only ever a shortcut.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "nbody/simulation.h"
#include "nbody/tests/nbody_test_support.h"

namespace nbody {
namespace {

using platform::Abs;
using platform::ArcTan;
using platform::Cos;

// Body i's velocity after a pull of size a towards body j, as the four tests write it, on the
// positions the two have now.
Body PulledAsWritten(real a, std::int16_t i, std::int16_t j) {
  Body body = Bodies[i];
  const real dx = Bodies[i].PosX - Bodies[j].PosX;
  const real dy = Bodies[i].PosY - Bodies[j].PosY;
  if (dx > real(0)) body.VelX = body.VelX - a * Cos(ArcTan(Abs(dy / dx)));
  if (dx < real(0)) body.VelX = body.VelX + a * Cos(ArcTan(Abs(dy / dx)));
  if (dy > real(0)) body.VelY = body.VelY - a * Cos(ArcTan(Abs(dx / dy)));
  if (dy < real(0)) body.VelY = body.VelY + a * Cos(ArcTan(Abs(dx / dy)));
  return body;
}

void Place(std::int16_t k, double x, double y) {
  Bodies[k].PosX = real(x);
  Bodies[k].PosY = real(y);
}

TEST(PullRecordTest, APullFollowsThePositionsItsBodiesHaveNow) {
  struct Case {
    const char* What;
    std::function<void()> Before;  // measures and moves bodies before the pull
    std::int16_t I, J;
  };
  const Case cases[] = {
      {"nothing measured since the bodies were placed", [] {}, 1, 2},
      {"the pair measured", [] { Distance(1, 2); }, 1, 2},
      {"the pair measured the other way round", [] { Distance(2, 1); }, 1, 2},
      {"another pair measured", [] { Distance(1, 3); }, 1, 2},
      {"the pair measured, then the pulled body moved", [] { Distance(1, 2); Place(1, 150, 90); },
       1, 2},
      {"the pair measured, then the pulling body moved", [] { Distance(1, 2); Place(2, 40, 10); },
       1, 2},
      {"the pair measured, then both moved by one step",
       [] {
         Distance(1, 2);
         Place(1, 101, 99);
         Place(2, 131, 139);
       },
       2, 1},
      {"the pair measured, then the two bodies swapped places",
       [] {
         Distance(1, 2);
         Place(1, 130, 140);
         Place(2, 100, 100);
       },
       1, 2},
      {"two bodies of one column measured, then one moved along it",
       [] {
         Place(2, 100, 140);
         Distance(1, 2);
         Place(2, 100, 20);
       },
       2, 1},
      {"a pair at the same positions measured",
       [] {
         Place(3, 100, 100);
         Distance(3, 2);
         Place(3, 70, 60);
       },
       1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    test::ClearBodies();
    G = real(1);
    BodyCount = 3;
    Place(1, 100, 100);
    Place(2, 130, 140);
    Place(3, 70, 60);
    for (std::int16_t k = 1; k <= 3; ++k) Bodies[k].Mass = real(1);
    Bodies[1].VelX = real(0.25);
    Bodies[2].VelY = real(-0.5);
    c.Before();
    const real a(3.5);
    const Body expected = PulledAsWritten(a, c.I, c.J);
    ApplyPull(a, c.I, c.J);
    EXPECT_EQ(Bodies[c.I].VelX, expected.VelX);
    EXPECT_EQ(Bodies[c.I].VelY, expected.VelY);
  }
}

}  // namespace
}  // namespace nbody
