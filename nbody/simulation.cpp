// The motion and the plotting of the bodies, the step loop that runs them after the gravity
// step (gravity_step.cpp), and the whole run. A position that would leave the range of a real
// counts as its limit instead.
#include "nbody/simulation.h"

#include "nbody/real_range.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace nbody {

namespace {

// A position as a screen coordinate: rounded to the nearest pixel, halves away from zero. A
// position beyond the 16-bit range (-32768 to 32767) is held at its end, far off the screen.
// NOTE: such a body is still handed to PutPixel, which clips it, rather than skipped: the plot
// keeps telling the platform that the program is drawing, so that its polls never idle, and
// nothing wraps around onto the screen.
std::int16_t ScreenCoordinate(real position) {
  if (position.ToDouble() >= 32767.5) return 32767;
  if (position.ToDouble() <= -32768.5) return -32768;
  return static_cast<std::int16_t>(platform::Round(position));
}

}  // namespace

// NOTE: each routine's work runs in a function of its own with nothing to destroy, and the
// routine names itself by EnterRoutine rather than a RoutineName (as GravityStep does): in the
// web build every call made where an object waits to be destroyed goes through a trampoline in
// JavaScript, a cost at every step.
[[gnu::noinline]] static void MoveBodiesWork() {
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    Body& body = Bodies[i];
    body.PosX = SumOrLimit(body.PosX, body.VelX);
    body.PosY = SumOrLimit(body.PosY, body.VelY);
  }
}

void MoveBodies() {
  const char* const previous = platform::EnterRoutine("MoveBodies");
  MoveBodiesWork();
  platform::LeaveRoutine(previous);
}

[[gnu::noinline]] static void PlotBodiesWork() {
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    platform::PutPixel(ScreenCoordinate(Bodies[i].PosX), ScreenCoordinate(Bodies[i].PosY),
                       static_cast<std::uint16_t>(i));
  }
}

void PlotBodies() {
  const char* const previous = platform::EnterRoutine("PlotBodies");
  PlotBodiesWork();
  platform::LeaveRoutine(previous);
}

void RunSimulation() {
  do {
    GravityStep();
    MoveBodies();
    PlotBodies();
  } while (!platform::KeyPressed());
}

void Main() {
  SetUpSimulation();
  RunSimulation();
  platform::CloseGraph();
}

}  // namespace nbody
