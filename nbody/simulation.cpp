// The gravity step, the motion and the plotting of the bodies, and the step loop. All
// arithmetic in reals, every quantity computed in the order the physics is written in; only
// where a result would leave the range of a real does it count as its limit instead.
#include "nbody/simulation.h"

#include <array>
#include <cmath>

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

// cos(arctan(abs(q))) for q = across / along: abs(along) / r, the share of the pull along one
// axis.
real AxisFactor(real across, real along) {
  return platform::Cos(platform::ArcTan(platform::Abs(QuotientOrLimit(across, along))));
}

// The differences of two bodies' positions, i minus j.
struct Separation {
  real Dx;
  real Dy;
};

Separation SeparationOf(const Body& body, const Body& other) {
  return {DifferenceOrLimit(body.PosX, other.PosX), DifferenceOrLimit(body.PosY, other.PosY)};
}

// Whether each coordinate of the body is 0 or of a magnitude from 1/4 to below 2048: on the
// screen or near it. The differences of two such bodies' coordinates are exact in double and
// far inside the range of a real.
bool OnOrNearTheScreen(const Body& body) {
  const auto near = [](real coordinate) {
    const double magnitude = std::fabs(coordinate.ToDouble());
    return magnitude == 0.0 || (magnitude >= 0.25 && magnitude < 2048.0);
  };
  return near(body.PosX) && near(body.PosY);
}

// SeparationOf, bit for bit, for two bodies on or near the screen.
Separation ExactSeparationOf(const Body& body, const Body& other) {
  return {platform::ExactDifference(body.PosX, other.PosX),
          platform::ExactDifference(body.PosY, other.PosY)};
}

real Length(Separation s) {
  bool beyond = false;
  const real squareX = platform::BoundedProduct(s.Dx, s.Dx, beyond);
  const real squareY = platform::BoundedProduct(s.Dy, s.Dy, beyond);
  const real sum = platform::BoundedSumOfNonNegatives(squareX, squareY, beyond);
  if (!beyond) [[likely]]
    return platform::Sqrt(sum);
  // NOTE: bodies more than about 1.3e19 pixels apart; the distance itself still fits a real
  // unless the positions themselves are at the ends of the range.
  return NearestRealOrLimit(std::hypot(s.Dx.ToDouble(), s.Dy.ToDouble()));
}

// The four tests of a pull, on the separation of the two bodies.
void Pull(real a, Body& body, const Body& other, Separation s) {
  if (body.PosX > other.PosX) body.VelX = DifferenceOrLimit(body.VelX, a * AxisFactor(s.Dy, s.Dx));
  if (body.PosX < other.PosX) body.VelX = SumOrLimit(body.VelX, a * AxisFactor(s.Dy, s.Dx));
  if (body.PosY > other.PosY) body.VelY = DifferenceOrLimit(body.VelY, a * AxisFactor(s.Dx, s.Dy));
  if (body.PosY < other.PosY) body.VelY = SumOrLimit(body.VelY, a * AxisFactor(s.Dx, s.Dy));
}

// r * r, when within the range of a real.
struct DistanceSquare {
  real R;
  real Square;
  bool Within;
};

DistanceSquare SquareOf(real r) {
  bool beyond = false;
  const real square = platform::BoundedProduct(r, r, beyond);
  return {r, square, !beyond};
}

// A body's mass and G times it, when within the range of a real.
struct Gravity {
  real Mass;
  real Gm;
  bool Within;
};

Gravity GravityOf(real mass) {
  bool beyond = false;
  const real gm = platform::BoundedProduct(G, mass, beyond);
  return {mass, gm, !beyond};
}

// PullAcceleration on r * r and the masses' pieces computed beforehand.
real Acceleration(const DistanceSquare& r, const Gravity& i, const Gravity& j) {
  if (r.Within) {
    const real rSquared = r.Square;
    if (rSquared == real(0)) return real(0);
    bool beyond = false;
    if (i.Mass == real(0)) {
      if (j.Within) {
        const real pull = platform::BoundedQuotient(j.Gm, rSquared, beyond);
        if (!beyond) return pull;
      }
    } else if (i.Within) {
      // NOTE: each piece is computed even after one before it went beyond (never stopping),
      // so that one test after the three decides.
      const real product = platform::BoundedProduct(i.Gm, j.Mass, beyond);
      const real force = platform::BoundedQuotient(product, rSquared, beyond);
      const real a = platform::BoundedQuotient(force, i.Mass, beyond);
      if (!beyond) return a;
    }
  }
  // NOTE: a force or one of its factors beyond the range of a real, as huge masses or huge
  // distances give: the acceleration is what the force leads to, G * massJ / (r * r), reached in
  // double arithmetic where no factor overflows; beyond the range it counts as its limit.
  const double rd = r.R.ToDouble();
  return NearestRealOrLimit(G.ToDouble() * j.Mass.ToDouble() / (rd * rd));
}

// The pulls of a pair on each other, a on body, b on other: Pull for both, with each axis
// factor computed once.
void PullBoth(real a, Body& body, real b, Body& other, Separation s) {
  if (body.PosX > other.PosX) {
    const real factor = AxisFactor(s.Dy, s.Dx);
    body.VelX = DifferenceOrLimit(body.VelX, a * factor);
    other.VelX = SumOrLimit(other.VelX, b * factor);
  } else if (body.PosX < other.PosX) {
    const real factor = AxisFactor(s.Dy, s.Dx);
    body.VelX = SumOrLimit(body.VelX, a * factor);
    other.VelX = DifferenceOrLimit(other.VelX, b * factor);
  }
  if (body.PosY > other.PosY) {
    const real factor = AxisFactor(s.Dx, s.Dy);
    body.VelY = DifferenceOrLimit(body.VelY, a * factor);
    other.VelY = SumOrLimit(other.VelY, b * factor);
  } else if (body.PosY < other.PosY) {
    const real factor = AxisFactor(s.Dx, s.Dy);
    body.VelY = SumOrLimit(body.VelY, a * factor);
    other.VelY = DifferenceOrLimit(other.VelY, b * factor);
  }
}

}  // namespace

real Distance(std::int16_t i, std::int16_t j) { return Length(SeparationOf(Bodies[i], Bodies[j])); }

real PullAcceleration(real r, real massI, real massJ) {
  return Acceleration(SquareOf(r), GravityOf(massI), GravityOf(massJ));
}

void ApplyPull(real a, std::int16_t i, std::int16_t j) {
  Pull(a, Bodies[i], Bodies[j], SeparationOf(Bodies[i], Bodies[j]));
}

// NOTE: flattened, so that the pair loop runs with every helper inlined. Each pair of bodies is
// taken once, for the pulls on both: their separations differ only in sign, which leaves the
// distance and both axis factors (of |dy / dx| and |dx / dy|) the same, bit for bit. Taking the
// pairs (i, j) with i < j in order, i outer, still adds the pulls on every body in the order of
// the other bodies' numbers.
// NOTE: each routine's work runs in a function of its own with nothing to destroy, apart from
// the RoutineName that names it: in the web build (exceptions in JavaScript) every call that
// may throw, made where an object waits to be destroyed, goes through a trampoline in
// JavaScript, which cost the pixel and the real's rare paths more than their own work.
[[gnu::flatten, gnu::noinline]] static void GravityStepWork() {
  // NOTE: kept between steps only to save clearing it at each one; every entry in use is set.
  static std::array<Gravity, MaxBodies + 1> gravity;
  static std::array<bool, MaxBodies + 1> nearTheScreen;
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    gravity[i] = GravityOf(Bodies[i].Mass);
    nearTheScreen[i] = OnOrNearTheScreen(Bodies[i]);
  }
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    Body& first = Bodies[i];
    for (std::int16_t j = i + 1; j <= BodyCount; ++j) {
      Body& second = Bodies[j];
      const Separation s = nearTheScreen[i] && nearTheScreen[j] ? ExactSeparationOf(first, second)
                                                                : SeparationOf(first, second);
      const DistanceSquare r = SquareOf(Length(s));
      const real aFirst = Acceleration(r, gravity[i], gravity[j]);
      const real aSecond = Acceleration(r, gravity[j], gravity[i]);
      PullBoth(aFirst, first, aSecond, second, s);
    }
  }
}

void GravityStep() {
  const platform::RoutineName routine("GravityStep");
  GravityStepWork();
}

[[gnu::noinline]] static void MoveBodiesWork() {
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    Body& body = Bodies[i];
    body.PosX = SumOrLimit(body.PosX, body.VelX);
    body.PosY = SumOrLimit(body.PosY, body.VelY);
  }
}

void MoveBodies() {
  const platform::RoutineName routine("MoveBodies");
  MoveBodiesWork();
}

[[gnu::noinline]] static void PlotBodiesWork() {
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    platform::PutPixel(ScreenCoordinate(Bodies[i].PosX), ScreenCoordinate(Bodies[i].PosY),
                       static_cast<std::uint16_t>(i));
  }
}

void PlotBodies() {
  const platform::RoutineName routine("PlotBodies");
  PlotBodiesWork();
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
