// The program-wide state of trajectory (the launch settings and their derived values, the
// pointer and the clock reading) and the flight formulas of a projectile launched from ground
// level over flat ground, without air resistance, with the text helpers every screen uses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/real.h"

namespace trajectory {

using platform::real;

struct LaunchSettings {
  // Settings, changed only by the dialogs.
  real Velocity;      // launch speed, length unit per second
  real Angle;         // elevation above the horizontal, degrees
  real Gravity;       // downward acceleration, length unit per second squared
  real Mass;          // kg; enters only the kinetic energy
  real MaxX;          // length the animation maps onto the screen width
  real MaxY;          // height the animation maps onto the screen height
  real CellInterval;  // seconds between the rows of the time table
  std::int16_t DecimalPlaces = 2;
  std::int16_t LengthUnit = 1;
  bool AngleInDegrees = true;
  bool QuitRequested = false;
  // Derived values kept from the last main screen drawn.
  real Range;
  real PeakHeight;
  real KineticEnergy;
};

extern LaunchSettings LaunchParameters;

// A pointer cell: column 0..79, row 0..24.
struct Cell {
  std::int16_t X = 0;
  std::int16_t Y = 0;
};

// The cell at which the pointer was last drawn, and the pixels of the square under it.
extern Cell PointerCell;
extern void* PointerImage;  // taken with GetMem at the first dispatch pass, kept for the run

// Time of day in hundredths of a second since midnight, as last read by ReadClock.
extern std::int32_t ClockHundredths;

// Every setting that has a start value receives it; QuitRequested becomes false.
void SetStartValues();

real SinDeg(real angle);
real CosDeg(real angle);

void ComputeRange(real velocity, real angle);       // stores Range
void ComputePeakHeight(real velocity, real angle);  // stores PeakHeight
real ComputeKineticEnergy();
real TimeOfFlight();
real HorizontalVelocity();
real VerticalVelocity();

// Position t seconds after launch, from launch velocity components vx and vy; y upwards.
real PositionX(real vx, real t);
real PositionY(real vy, real t);

// The form in which every value is shown: DecimalPlaces digits after the point.
std::string FormatReal(real value);
std::string LengthUnitLabel();

// True when every formula that would stop the program with the current settings gives a real:
// the main screen's values and the time table's position at the landing time. Changes nothing.
bool FlightFormulasHold();

}  // namespace trajectory
