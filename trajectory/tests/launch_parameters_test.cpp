// The launch settings, the flight formulas and the text helpers.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "trajectory/launch_parameters.h"

namespace trajectory {
namespace {

// Checks the flight formulas, number formatting and unit labels against values worked out
// beforehand, with no drawing involved. The formulas share the global LaunchParameters:
// ComputeRange and ComputePeakHeight take velocity and angle as arguments and store their results
// there, while the other quantities are returned to the caller. Tests therefore change the
// settings first, compute next and then compare, mostly as two-decimal text. The last two tests
// cover settings for which a formula has no result that fits a real.
class LaunchParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    // LaunchParameters outlives a single test, so changes such as gravity 0 have to be undone
    // before the next one.
    SetStartValues();
  }
};

TEST_F(LaunchParametersTest, StartValuesGiveTheKnownFlight) {
  const LaunchSettings& p = LaunchParameters;
  EXPECT_EQ(p.Velocity, real(50));
  EXPECT_EQ(p.Angle, real(45));
  EXPECT_EQ(p.Gravity, real(9.8));
  EXPECT_EQ(p.Mass, real(1));
  EXPECT_EQ(p.MaxX, real(640));
  EXPECT_EQ(p.MaxY, real(350));
  EXPECT_EQ(p.DecimalPlaces, 2);
  EXPECT_EQ(p.LengthUnit, 1);
  EXPECT_TRUE(p.AngleInDegrees);
  EXPECT_FALSE(p.QuitRequested);

  // Range and PeakHeight hold the results of the last computation, so both calls must precede the
  // checks that read them. Here the range is 50 * 50 * sin 90 / 9.8 = 255.10 and the height 2500 *
  // 0.5 / 19.6 = 63.78.
  ComputeRange(p.Velocity, p.Angle);
  ComputePeakHeight(p.Velocity, p.Angle);
  EXPECT_NEAR(p.Range.ToDouble(), 255.10204, 1e-4);
  EXPECT_EQ(FormatReal(p.Range), "255.10");
  EXPECT_EQ(FormatReal(p.PeakHeight), "63.78");
  EXPECT_EQ(FormatReal(TimeOfFlight()), "7.22");
  EXPECT_EQ(FormatReal(HorizontalVelocity()), "35.36");
  EXPECT_EQ(FormatReal(VerticalVelocity()), "35.36");
  EXPECT_EQ(FormatReal(ComputeKineticEnergy()), "1250.00");
}

TEST_F(LaunchParametersTest, FormulasFollowTheSettings) {
  struct Case {
    double Velocity, Angle, Mass;
    const char *Range, *PeakHeight, *Time, *Horizontal, *Vertical, *Energy;
  };
  // At -30 degrees the range, time and vertical velocity turn negative, but the height stays at
  // 2500 * 0.25 / 19.6 = 31.89 because the sine is squared. Tripling the mass changes the energy
  // alone, 3 * 2500 / 2 = 3750.
  const Case cases[] = {
      {50, 45, 1, "255.10", "63.78", "7.22", "35.36", "35.36", "1250.00"},
      {50, 0, 1, "0.00", "0.00", "0.00", "50.00", "0.00", "1250.00"},
      {50, -30, 1, "-220.92", "31.89", "-5.10", "43.30", "-25.00", "1250.00"},
      {50, 45, 3, "255.10", "63.78", "7.22", "35.36", "35.36", "3750.00"},
      {20, 90, 2, "0.00", "20.41", "4.08", "0.00", "20.00", "400.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Velocity << " at " << c.Angle << ", mass " << c.Mass);
    LaunchParameters.Velocity = c.Velocity;
    LaunchParameters.Angle = c.Angle;
    LaunchParameters.Mass = c.Mass;
    // Gravity is not an argument; it is read from LaunchParameters and keeps its start value of
    // 9.8 in all these cases.
    ComputeRange(LaunchParameters.Velocity, LaunchParameters.Angle);
    ComputePeakHeight(LaunchParameters.Velocity, LaunchParameters.Angle);
    EXPECT_EQ(FormatReal(LaunchParameters.Range), c.Range);
    EXPECT_EQ(FormatReal(LaunchParameters.PeakHeight), c.PeakHeight);
    EXPECT_EQ(FormatReal(TimeOfFlight()), c.Time);
    EXPECT_EQ(FormatReal(HorizontalVelocity()), c.Horizontal);
    EXPECT_EQ(FormatReal(VerticalVelocity()), c.Vertical);
    EXPECT_EQ(FormatReal(ComputeKineticEnergy()), c.Energy);
  }
}

TEST_F(LaunchParametersTest, PositionFollowsTheFlight) {
  const real vx = HorizontalVelocity();
  const real vy = VerticalVelocity();
  struct Case {
    double T;
    const char *X, *Y;
  };
  // Height is vy * t less half of gravity times t squared: at 4 seconds 141.42 - 78.40 = 63.02.
  // The last time, 7, lies just before the landing at 7.22, so the height is still positive.
  const Case cases[] = {
      {0, "0.00", "0.00"}, {1, "35.36", "30.46"}, {4, "141.42", "63.02"}, {7, "247.49", "7.39"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    EXPECT_EQ(FormatReal(PositionX(vx, c.T)), c.X);
    EXPECT_EQ(FormatReal(PositionY(vy, c.T)), c.Y);
  }
}

TEST_F(LaunchParametersTest, FormatRealShowsTwoDecimals) {
  struct Case {
    double Value;
    const char* Text;
  };
  // A small negative value keeps its sign even when its digits round to zero, and a large one is
  // written out in full without an exponent.
  const Case cases[] = {{1234.567, "1234.57"}, {9.8, "9.80"}, {-0.001, "-0.00"}, {0, "0.00"},
                        {-12.345678, "-12.35"}, {1e10, "10000000000.00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatReal(c.Value), c.Text) << c.Value;
}

TEST_F(LaunchParametersTest, LengthUnitLabels) {
  const char* labels[] = {"m", "km", "mm", "cm", "ft", "mi"};
  for (int code = 1; code <= 6; ++code) {
    LaunchParameters.LengthUnit = static_cast<std::int16_t>(code);
    // Unit codes start at 1 and the array at 0, so code 4 is compared with labels[3], "cm".
    EXPECT_EQ(LengthUnitLabel(), labels[code - 1]) << code;
  }
}

TEST_F(LaunchParametersTest, GravityZeroStopsTheRangeWithDivisionByZero) {
  LaunchParameters.Gravity = 0;
  const auto stop = platform::testing::RunToStop(
      [] { ComputeRange(LaunchParameters.Velocity, LaunchParameters.Angle); });
  // An assertion that leaves the test here keeps the lines below from reading a stop that did not
  // happen.
  ASSERT_TRUE(stop) << "no stop";
  EXPECT_EQ(stop->ExitCode, 200);
  EXPECT_EQ(stop->Message, "Runtime error 200 at ComputeRange.");
}

TEST_F(LaunchParametersTest, FlightFormulasHoldWhereNoScreenWouldStop) {
  struct Case {
    double Velocity, Angle, Gravity, Mass;
    bool Hold;
  };
  // In the row with velocity 1e19 and angle 0 the range is zero, so only the energy, 1e10 * 1e38 /
  // 2 = 5e47, can make it fail.
  const Case cases[] = {
      {50, 45, 9.8, 1, true},
      {-100, -100, -3, -2, true},
      {50, 45, 0, 1, false},      // division by zero
      {1e20, 45, 9.8, 1, false},  // the square of the velocity is beyond a real
      {1e19, 0, 9.8, 1e10, false},  // the kinetic energy is beyond a real
      {50, 1e38, 9.8, 1, false},  // the angle in radians is beyond a real
      {2e5, 45, 9.8, 1, true},    // positions beyond 32 bits are still reals
      {2e8, 45, 9.8, 1, true},    // a flight longer than the clock counts still stands
      {1e10, 45, 9.8, 1, true},
      {50, 45, 1e-6, 1, true},
      {1e19, 45, 9.8, 1, true},     // the table's landing position is still a real
      {1.2e19, 45, 1e-30, 1, false},  // the range is not
      {50, 45, 1e-37, 1, false},  // the range is beyond a real
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Velocity << " " << c.Angle << " " << c.Gravity << " "
                                    << c.Mass);
    LaunchParameters.Velocity = c.Velocity;
    LaunchParameters.Angle = c.Angle;
    LaunchParameters.Gravity = c.Gravity;
    LaunchParameters.Mass = c.Mass;
    // Marker values that differ from each other and are set afresh for each case. If the check
    // stored its trial results, the first row would leave 255.10 here instead of 1.
    LaunchParameters.Range = 1;
    LaunchParameters.PeakHeight = 2;
    // Called without RunToStop, so for gravity 0 it has to answer false rather than end in the
    // division error that ComputeRange raises.
    EXPECT_EQ(FlightFormulasHold(), c.Hold);
    EXPECT_EQ(LaunchParameters.Range, real(1)) << "left unchanged";
    EXPECT_EQ(LaunchParameters.PeakHeight, real(2)) << "left unchanged";
  }
}

}  // namespace
}  // namespace trajectory
