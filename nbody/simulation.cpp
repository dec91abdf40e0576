// The gravity step, the motion and the plotting of the bodies, and the step loop. All
// arithmetic in reals, every quantity computed in the order the physics is written in; only
// where a result would leave the range of a real does it count as its limit instead.
#include "nbody/simulation.h"

#include <cmath>

#include "nbody/real_range.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace nbody {

namespace {

// Positions whose rounded value fits a screen coordinate (-32768 to 32767, halves rounded away
// from zero); anything beyond is far off the 640 x 480 screen.
bool Plottable(real position) {
  return position.ToDouble() > -32768.5 && position.ToDouble() < 32767.5;
}

// cos(arctan(abs(q))) for q = across / along: abs(along) / r, the share of the pull along one
// axis.
real AxisFactor(real across, real along) {
  return platform::Cos(platform::ArcTan(platform::Abs(QuotientOrLimit(across, along))));
}

}  // namespace

real Distance(std::int16_t i, std::int16_t j) {
  const Body& a = Bodies[i];
  const Body& b = Bodies[j];
  const real dx = DifferenceOrLimit(a.PosX, b.PosX);
  const real dy = DifferenceOrLimit(a.PosY, b.PosY);
  const double dxd = dx.ToDouble();
  const double dyd = dy.ToDouble();
  if (WithinRealRange(dxd * dxd) && WithinRealRange(dyd * dyd)) {
    const real squareX = platform::Sqr(dx);
    const real squareY = platform::Sqr(dy);
    if (WithinRealRange(squareX.ToDouble() + squareY.ToDouble()))
      return platform::Sqrt(squareX + squareY);
  }
  // NOTE: bodies more than about 1.3e19 pixels apart; the distance itself still fits a real
  // unless the positions themselves are at the ends of the range.
  return NearestRealOrLimit(std::hypot(dxd, dyd));
}

std::optional<real> PullAcceleration(real r, real massI, real massJ) {
  const std::optional<real> rSquared = ProductWithinRange(r, r);
  if (rSquared && *rSquared == real(0)) return std::nullopt;
  if (rSquared) {
    if (massI == real(0)) {
      if (const auto pull = ProductWithinRange(G, massJ))
        if (const auto a = QuotientWithinRange(*pull, *rSquared)) return a;
    } else if (const auto gm = ProductWithinRange(G, massI)) {
      if (const auto product = ProductWithinRange(*gm, massJ))
        if (const auto force = QuotientWithinRange(*product, *rSquared))
          if (const auto a = QuotientWithinRange(*force, massI)) return a;
    }
  }
  // NOTE: a force or one of its factors beyond the range of a real, as huge masses or huge
  // distances give: the acceleration is what the force leads to, G * massJ / (r * r), reached in
  // double arithmetic where no factor overflows; beyond the range it counts as its limit.
  const double rd = r.ToDouble();
  return NearestRealOrLimit(G.ToDouble() * massJ.ToDouble() / (rd * rd));
}

void ApplyPull(real a, std::int16_t i, std::int16_t j) {
  Body& body = Bodies[i];
  const Body& other = Bodies[j];
  const real dx = DifferenceOrLimit(body.PosX, other.PosX);
  const real dy = DifferenceOrLimit(body.PosY, other.PosY);
  if (body.PosX > other.PosX) body.VelX = DifferenceOrLimit(body.VelX, a * AxisFactor(dy, dx));
  if (body.PosX < other.PosX) body.VelX = SumOrLimit(body.VelX, a * AxisFactor(dy, dx));
  if (body.PosY > other.PosY) body.VelY = DifferenceOrLimit(body.VelY, a * AxisFactor(dx, dy));
  if (body.PosY < other.PosY) body.VelY = SumOrLimit(body.VelY, a * AxisFactor(dx, dy));
}

void GravityStep() {
  const platform::RoutineName routine("GravityStep");
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    for (std::int16_t j = 1; j <= BodyCount; ++j) {
      if (j == i) continue;
      const real r = Distance(i, j);
      if (const auto a = PullAcceleration(r, Bodies[i].Mass, Bodies[j].Mass)) ApplyPull(*a, i, j);
    }
  }
}

void MoveBodies() {
  const platform::RoutineName routine("MoveBodies");
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    Body& body = Bodies[i];
    body.PosX = SumOrLimit(body.PosX, body.VelX);
    body.PosY = SumOrLimit(body.PosY, body.VelY);
  }
}

void PlotBodies() {
  const platform::RoutineName routine("PlotBodies");
  for (std::int16_t i = 1; i <= BodyCount; ++i) {
    const Body& body = Bodies[i];
    if (!Plottable(body.PosX) || !Plottable(body.PosY)) continue;
    platform::PutPixel(static_cast<std::int16_t>(platform::Round(body.PosX)),
                       static_cast<std::int16_t>(platform::Round(body.PosY)),
                       static_cast<std::uint16_t>(i));
  }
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
