// nbody's step for reference: the very work the program does in its step, in another number
// type: plain double, or reals that ignore their range. It differs from the program only in
// the arithmetic, so that the program's time over its time is what the real type and keeping
// to its range cost.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "nbody/pair_measure.h"
#include "nbody/scenario_file.h"
#include "platform/graphics.h"
#include "platform/real.h"

namespace bench {

using platform::real;

template <typename Number>
struct ReferenceOps;

// Plain double: every result rounded to double, no range to keep.
template <>
struct ReferenceOps<double> {
  static double Make(double value) { return value; }
  static std::uint64_t Bits(double x) { return nbody::pairs::DoubleBits(x); }
  static double Sqrt(double x) { return std::sqrt(x); }
  static double AxisFactor(double across, double along) {
    return std::cos(std::atan(std::fabs(across / along)));
  }
  static std::int16_t Coordinate(double position) {
    if (position >= 32767.5) return 32767;
    if (position <= -32768.5) return -32768;
    return static_cast<std::int16_t>(std::lround(position));
  }
};

// Reals with no care for their range: a scenario that leaves it would stop. Against double, what
// the real type costs by itself; against the program, what keeping to the range costs.
template <>
struct ReferenceOps<real> {
  static real Make(double value) { return real(value); }
  static std::uint64_t Bits(real x) { return nbody::pairs::DoubleBits(x.ToDouble()); }
  static real Sqrt(real x) { return platform::Sqrt(x); }
  static real AxisFactor(real across, real along) {
    return platform::Cos(platform::ArcTan(platform::Abs(across / along)));
  }
  static std::int16_t Coordinate(real position) {
    if (position.ToDouble() >= 32767.5) return 32767;
    if (position.ToDouble() <= -32768.5) return -32768;
    return static_cast<std::int16_t>(platform::Round(position));
  }
};

// The program's step, routine for routine (nbody/gravity_step.cpp, nbody/pair_measure.h,
// nbody/simulation.cpp): each pair taken once for its distance and the pulls on both of its
// bodies, the pair's record of positions and shares written by the distance and checked by both
// pulls, every quantity in the program's order of operations, the same tests of coincident
// bodies and test particles, the same motion and the same clamped plotting.
template <typename Number>
struct ReferenceScene {
  using Ops = ReferenceOps<Number>;
  struct Body {
    Number VelX, VelY, PosX, PosY, Mass;
  };
  struct Measured {
    std::uint64_t PosX1 = nbody::pairs::DoubleBits(std::numeric_limits<double>::quiet_NaN());
    std::uint64_t PosY1 = 0, PosX2 = 0, PosY2 = 0;
    Number AlongX{}, AlongY{};
  };
  std::array<Body, nbody::MaxBodies + 1> Bodies{};
  int Count = 0;
  Number G{};
  Measured LastPair;

  // Bodies as the program's table holds them.
  void Load(const std::array<nbody::Body, nbody::MaxBodies + 1>& bodies, int n, double g) {
    Count = n;
    G = Ops::Make(g);
    for (int k = 1; k <= n; ++k)
      Bodies[k] = {Ops::Make(bodies[k].VelX.ToDouble()), Ops::Make(bodies[k].VelY.ToDouble()),
                   Ops::Make(bodies[k].PosX.ToDouble()), Ops::Make(bodies[k].PosY.ToDouble()),
                   Ops::Make(bodies[k].Mass.ToDouble())};
  }

  void Measure(const Body& first, const Body& second, Number& dx, Number& dy) {
    dx = first.PosX - second.PosX;
    dy = first.PosY - second.PosY;
    LastPair.PosX1 = Ops::Bits(first.PosX);
    LastPair.PosY1 = Ops::Bits(first.PosY);
    LastPair.PosX2 = Ops::Bits(second.PosX);
    LastPair.PosY2 = Ops::Bits(second.PosY);
    if (first.PosX != second.PosX) LastPair.AlongX = Ops::AxisFactor(dy, dx);
    if (first.PosY != second.PosY) LastPair.AlongY = Ops::AxisFactor(dx, dy);
  }

  bool Holds(const Body& first, const Body& second) const {
    return ((Ops::Bits(first.PosX) ^ LastPair.PosX1) | (Ops::Bits(first.PosY) ^ LastPair.PosY1) |
            (Ops::Bits(second.PosX) ^ LastPair.PosX2) |
            (Ops::Bits(second.PosY) ^ LastPair.PosY2)) == 0;
  }

  Number Distance(int i, int j) {
    Number dx, dy;
    Measure(Bodies[i], Bodies[j], dx, dy);
    return Ops::Sqrt(dx * dx + dy * dy);
  }

  Number PullAcceleration(Number r, Number massI, Number massJ) const {
    const Number rSquared = r * r;
    if (rSquared == Number(0)) return Number(0);
    if (massI == Number(0)) return (G * massJ) / rSquared;
    return (((G * massI) * massJ) / rSquared) / massI;
  }

  void ApplyPull(Number a, int i, int j) {
    Body& body = Bodies[i];
    const Body& other = Bodies[j];
    const bool held = Ops::Bits(body.PosX) == LastPair.PosX1 ? Holds(body, other)
                                                             : Holds(other, body);
    if (!held) {
      Number dx, dy;
      Measure(body, other, dx, dy);
    }
    if (body.PosX > other.PosX)
      body.VelX = body.VelX - a * LastPair.AlongX;
    else if (body.PosX < other.PosX)
      body.VelX = body.VelX + a * LastPair.AlongX;
    if (body.PosY > other.PosY)
      body.VelY = body.VelY - a * LastPair.AlongY;
    else if (body.PosY < other.PosY)
      body.VelY = body.VelY + a * LastPair.AlongY;
  }

  [[gnu::flatten]] void GravityStep() {
    for (int i = 1; i <= Count; ++i) {
      for (int j = i + 1; j <= Count; ++j) {
        const Number r = Distance(i, j);
        ApplyPull(PullAcceleration(r, Bodies[i].Mass, Bodies[j].Mass), i, j);
        ApplyPull(PullAcceleration(r, Bodies[j].Mass, Bodies[i].Mass), j, i);
      }
    }
  }

  void Step() {
    GravityStep();
    for (int i = 1; i <= Count; ++i) {
      Bodies[i].PosX = Bodies[i].PosX + Bodies[i].VelX;
      Bodies[i].PosY = Bodies[i].PosY + Bodies[i].VelY;
    }
    for (int i = 1; i <= Count; ++i)
      platform::PutPixel(Ops::Coordinate(Bodies[i].PosX), Ops::Coordinate(Bodies[i].PosY),
                         static_cast<std::uint16_t>(i));
  }
};

}  // namespace bench
