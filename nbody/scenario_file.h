// nbody's program-wide state (the body table, the gravitational constant, the body count) and
// the loading of a scenario file into it.
//
// A scenario file is text, one number per line, lines ended by CR LF: G, then for each body its
// PosX, PosY, PosZ, VelX, VelY and Mass. The number of bodies follows from the file's length.
#pragma once

#include <array>
#include <cstdint>

#include "platform/real.h"

namespace nbody {

using platform::real;

// Capacity of the body table; bodies are numbered from 1.
constexpr int MaxBodies = 60;

// One body. Positions are pixels of the 640 x 480 screen (y grows downwards), velocities pixels
// per step; PosZ is kept as read and takes no part in the simulation.
struct Body {
  real VelX;
  real VelY;
  real PosX;
  real PosY;
  real PosZ;
  real Mass;
};

// Entries 1 to BodyCount are in use; entry 0 is never touched.
extern std::array<Body, MaxBodies + 1> Bodies;
extern real G;
extern std::int16_t BodyCount;

// Asks for the file name on the console ("File Name", the name on the next line) and reads the
// file to its end into G, Bodies and BodyCount; an empty name reads the standard input. At least
// one body is always loaded. A file that cannot be opened, or a line that is not a number, stops
// the program with exit code 1 and a message naming the file (and the line); beyond 60 bodies
// the first 60 are kept and a warning goes to standard error.
void LoadScenario();

// LoadScenario, then the 640 x 480 graphics screen (driver 9, mode 2).
void SetUpSimulation();

}  // namespace nbody
