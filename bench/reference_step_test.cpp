// The step benchmark's reference does the program's work: in reals that ignore their range, on
// a scene that stays within it, it moves every body exactly as the program's step does, bit for
// bit, so that the time of the reference in double is the time of the same work.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "bench/nbody_reference_step.h"
#include "nbody/scenario_file.h"
#include "nbody/simulation.h"
#include "platform/graphics.h"
#include "platform/testing.h"

namespace {

using platform::real;

struct StartBody {
  double PosX, PosY, VelX, VelY, Mass;
};

// A heavy body, planets around it, a test particle (no mass) and two bodies that share their x
// and two that share their y, so that both ways of measuring a pair's shares are taken.
constexpr std::array<StartBody, 8> kScene = {{
    {320, 240, 0, 0, 5000},
    {400, 240, 0, 1.6, 0.5},
    {320, 150, -1.5, 0, 1},
    {250, 300, 0.9, 0.9, 0},
    {500, 100, -0.4, 0.3, 2},
    {500, 380, 0.3, -0.4, 2},
    {140, 380, 0.2, -0.6, 3},
    {60, 150, 0.5, 0.2, 0.01},
}};

class ReferenceStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    std::int16_t driver = platform::VGA;
    std::int16_t mode = platform::VGAHi;
    platform::InitGraph(driver, mode, "");
  }
  void TearDown() override { platform::CloseGraph(); }
};

TEST_F(ReferenceStepTest, UncheckedRealsMoveTheBodiesAsTheProgramDoes) {
  constexpr double g = 0.05;
  nbody::G = real(g);
  nbody::BodyCount = static_cast<std::int16_t>(kScene.size());
  for (std::size_t k = 0; k < kScene.size(); ++k) {
    nbody::Body& body = nbody::Bodies[k + 1];
    body.PosX = real(kScene[k].PosX);
    body.PosY = real(kScene[k].PosY);
    body.VelX = real(kScene[k].VelX);
    body.VelY = real(kScene[k].VelY);
    body.Mass = real(kScene[k].Mass);
  }
  bench::ReferenceScene<real> reference;
  reference.Load(nbody::Bodies, nbody::BodyCount, g);

  using ReferenceBody = bench::ReferenceScene<real>::Body;
  struct Field {
    const char* Name;
    real nbody::Body::*InProgram;
    real ReferenceBody::*InReference;
  };
  constexpr Field kFields[] = {{"PosX", &nbody::Body::PosX, &ReferenceBody::PosX},
                               {"PosY", &nbody::Body::PosY, &ReferenceBody::PosY},
                               {"VelX", &nbody::Body::VelX, &ReferenceBody::VelX},
                               {"VelY", &nbody::Body::VelY, &ReferenceBody::VelY}};
  for (int step = 1; step <= 2000; ++step) {
    nbody::GravityStep();
    nbody::MoveBodies();
    nbody::PlotBodies();
    reference.Step();
    for (int k = 1; k <= nbody::BodyCount; ++k)
      for (const Field& field : kFields)
        ASSERT_EQ((nbody::Bodies[k].*field.InProgram).ToDouble(),
                  (reference.Bodies[k].*field.InReference).ToDouble())
            << field.Name << " of body " << k << " after step " << step;
  }
}

}  // namespace
