// The gravity simulation: the pull of every body on every other, the motion, the plotting of
// each body as one pixel in its own colour, and the step loop that runs until a key is pressed.
#pragma once

#include <cstdint>

#include "nbody/scenario_file.h"

namespace nbody {

// Distance in the plane between bodies i and j. The pair is measured for the pulls that may
// follow, which find the shares of their pull along each axis already worked out.
real Distance(std::int16_t i, std::int16_t j);

// The acceleration of a body of mass massI at distance r from a body of mass massJ, reached
// through the force: F = ((G * massI) * massJ) / (r * r), then F / massI. 0 when r * r is 0:
// two bodies at one point pull each other no more. A body of mass 0 is a test particle, pulled
// by G * massJ / (r * r); an acceleration beyond the range of a real counts as its limit.
real PullAcceleration(real r, real massI, real massJ);

// Adds to body i's velocity an acceleration a directed towards body j.
void ApplyPull(real a, std::int16_t i, std::int16_t j);

// The pull of every body on every other, on the positions at the start of the step: for each
// pair, its Distance, and for each of its bodies the PullAcceleration of the other's pull,
// applied by ApplyPull.
void GravityStep();

// Every body moved by its velocity.
void MoveBodies();

// Every body as one pixel in colour i, at its position rounded to the nearest pixel; a body
// beyond the 16-bit coordinate range stays off the screen.
void PlotBodies();

// Steps until a key is pressed (the key stays unread); at least one step.
void RunSimulation();

// The whole run: set-up, the simulation, the text screen back.
void Main();

}  // namespace nbody
