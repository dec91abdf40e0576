// The launch settings with their start values, and the flight formulas. Every formula is real
// arithmetic evaluated in the order written, so each intermediate result is rounded to a real
// exactly where the formula says.
#include "trajectory/launch_parameters.h"

#include "platform/runtime.h"

namespace trajectory {

using platform::RoutineName;

LaunchSettings LaunchParameters;
Cell PointerCell;
void* PointerImage = nullptr;
std::int32_t ClockHundredths = 0;

void SetStartValues() {
  LaunchParameters.Velocity = 50;
  LaunchParameters.Angle = 45;
  LaunchParameters.Gravity = 9.8;
  LaunchParameters.Mass = 1;
  LaunchParameters.MaxX = 640;
  LaunchParameters.MaxY = 350;
  LaunchParameters.DecimalPlaces = 2;
  LaunchParameters.LengthUnit = 1;
  LaunchParameters.AngleInDegrees = true;
  LaunchParameters.QuitRequested = false;
}

real SinDeg(real angle) {
  RoutineName routine("SinDeg");
  return platform::Sin((angle * platform::Pi()) / 180);
}

real CosDeg(real angle) {
  RoutineName routine("CosDeg");
  return platform::Cos((angle * platform::Pi()) / 180);
}

void ComputeRange(real velocity, real angle) {
  RoutineName routine("ComputeRange");
  real s = SinDeg(2 * angle);
  LaunchParameters.Range = (velocity * velocity * s) / LaunchParameters.Gravity;
}

void ComputePeakHeight(real velocity, real angle) {
  RoutineName routine("ComputePeakHeight");
  real d = 2 * LaunchParameters.Gravity;
  real sine = SinDeg(angle);
  real s = sine * sine;
  LaunchParameters.PeakHeight = (velocity * velocity * s) / d;
}

real ComputeKineticEnergy() {
  RoutineName routine("ComputeKineticEnergy");
  return ((real(0.5) * LaunchParameters.Mass) * LaunchParameters.Velocity) *
         LaunchParameters.Velocity;
}

real TimeOfFlight() {
  RoutineName routine("TimeOfFlight");
  return (2 * LaunchParameters.Velocity * SinDeg(LaunchParameters.Angle)) /
         LaunchParameters.Gravity;
}

real HorizontalVelocity() {
  RoutineName routine("HorizontalVelocity");
  return CosDeg(LaunchParameters.Angle) * LaunchParameters.Velocity;
}

real VerticalVelocity() {
  RoutineName routine("VerticalVelocity");
  return SinDeg(LaunchParameters.Angle) * LaunchParameters.Velocity;
}

real PositionX(real vx, real t) {
  RoutineName routine("PositionX");
  return vx * t;
}

real PositionY(real vy, real t) {
  RoutineName routine("PositionY");
  return vy * t - (real(0.5) * LaunchParameters.Gravity) * (t * t);
}

std::string FormatReal(real value) {
  return platform::FormatFixed(value, LaunchParameters.DecimalPlaces,
                               LaunchParameters.DecimalPlaces);
}

std::string LengthUnitLabel() {
  switch (LaunchParameters.LengthUnit) {
    case 1: return "m";
    case 2: return "km";
    case 3: return "mm";
    case 4: return "cm";
    case 5: return "ft";
    case 6: return "mi";
    default: return "";
  }
}

bool FlightFormulasHold() {
  const real keptRange = LaunchParameters.Range;
  const real keptPeakHeight = LaunchParameters.PeakHeight;
  const bool hold = platform::CanWorkOut([] {
    ComputeRange(LaunchParameters.Velocity, LaunchParameters.Angle);
    ComputePeakHeight(LaunchParameters.Velocity, LaunchParameters.Angle);
    ComputeKineticEnergy();
    const real flightTime = TimeOfFlight();
    const real vx = HorizontalVelocity();
    const real vy = VerticalVelocity();
    // NOTE: the animation's flight length in hundredths is not among them: a flight longer than
    // its clock can count lasts as long as it can count (FlightHundredths).
    // The table's last row lies at or before the landing; x grows with t, and both terms of y
    // keep their signs up to the landing, so the landing bounds every row.
    PositionX(vx, flightTime);
    PositionY(vy, flightTime);
  });
  LaunchParameters.Range = keptRange;
  LaunchParameters.PeakHeight = keptPeakHeight;
  return hold;
}

}  // namespace trajectory
