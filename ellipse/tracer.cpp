// Tracing of the ellipse and the program's main sequence. All arithmetic in reals; screen
// positions by rounding, halves away from zero.
#include "ellipse/tracer.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace ellipse {

namespace {

// Sets the point red, lets it show, then leaves it white.
void FlashPoint(real x, real y) {
  const auto sx = static_cast<std::int16_t>(platform::Round(x) + CentreX);
  const auto sy = static_cast<std::int16_t>(CentreY - platform::Round(y));
  platform::PutPixel(sx, sy, FlashColor);
  platform::Delay(FlashMilliseconds);
  platform::PutPixel(sx, sy, TraceColor);
}

}  // namespace

real PointDistance(real x1, real y1, real x2, real y2) {
  return platform::Sqrt(platform::Sqr(x1 - x2) + platform::Sqr(y1 - y2));
}

real StepAlongX(real x, real y) {
  return real(StepNumerator) / PointDistance(x, y, ReferenceX, ReferenceY);
}

bool WithinEllipse(real x) {
  const real a = SemiAxisX;
  return x * x / (a * a) <= real(1);
}

real UpperHalfY(real x) {
  const real a = SemiAxisX;
  const real b = SemiAxisY;
  return b * platform::Sqrt(real(1) - x * x / (a * a));
}

void TraceEllipse() {
  real x = -SweepLimit;
  real y = 0;
  // NOTE: the step is taken from the point before it, and from the last plotted y: outside the
  // ellipse y keeps its value, so the distance never comes near zero.
  do {
    x = x + StepAlongX(x, y);
    if (WithinEllipse(x)) {
      y = UpperHalfY(x);
      FlashPoint(x, y);
    }
  } while (!(x > real(SweepLimit)));

  x = SweepLimit;
  do {
    x = x - StepAlongX(x, y);
    if (WithinEllipse(x)) {
      y = -UpperHalfY(x);
      FlashPoint(x, y);
    }
  } while (!(x < real(-SweepLimit)));
}

void OpenGraphics() {
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "C:\\tp\\bgi");
}

void Main() {
  OpenGraphics();
  // A key waiting or pressed during a trace ends the run only after the whole trace.
  do {
    TraceEllipse();
  } while (!platform::KeyPressed());
  platform::CloseGraph();
  platform::Halt(0);
}

}  // namespace ellipse
