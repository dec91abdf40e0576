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
  static double Abs(double x) { return std::fabs(x); }
  static double ArcTan(double x) { return std::atan(x); }
  static double Cos(double x) { return std::cos(x); }
  static double AxisFactor(double across, double along) { return Cos(ArcTan(Abs(across / along))); }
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
  static real Abs(real x) { return platform::Abs(x); }
  static real ArcTan(real x) { return platform::ArcTan(x); }
  static real Cos(real x) { return platform::Cos(x); }
  static real AxisFactor(real across, real along) { return Cos(ArcTan(Abs(across / along))); }
  static std::int16_t Coordinate(real position) {
    if (position.ToDouble() >= 32767.5) return 32767;
    if (position.ToDouble() <= -32768.5) return -32768;
    return static_cast<std::int16_t>(platform::Round(position));
  }
};

// The program's step, routine for routine (nbody/gravity_step.cpp, nbody/pair_measure.h,
// nbody/simulation.cpp): each pair taken once for its distance and the pulls on both of its
// bodies, the pairs of one body all measured (positions and shares in the pair's record, the
// distance, both pulls) before their pulls are applied in order, every quantity in the program's
// order of operations, the same tests of coincident bodies and test particles, the same motion
// and the same clamped plotting. Where the program works out two like operations in two lanes,
// this does them one after the other: plain double arithmetic, as written.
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
  struct MeasuredPair {
    Measured Shares;
    Number PullFirst{}, PullSecond{};
    Number Distance{};
    bool AcrossBothAxes = false;
    Number StageX{}, StageY{};  // the quotients, then their arctangents
  };
  std::array<MeasuredPair, nbody::MaxBodies + 1> MeasuredPairs{};

  // Bodies as the program's table holds them.
  void Load(const std::array<nbody::Body, nbody::MaxBodies + 1>& bodies, int n, double g) {
    Count = n;
    G = Ops::Make(g);
    for (int k = 1; k <= n; ++k)
      Bodies[k] = {Ops::Make(bodies[k].VelX.ToDouble()), Ops::Make(bodies[k].VelY.ToDouble()),
                   Ops::Make(bodies[k].PosX.ToDouble()), Ops::Make(bodies[k].PosY.ToDouble()),
                   Ops::Make(bodies[k].Mass.ToDouble())};
  }

  static void NotePositions(Measured& record, const Body& first, const Body& second) {
    record.PosX1 = Ops::Bits(first.PosX);
    record.PosY1 = Ops::Bits(first.PosY);
    record.PosX2 = Ops::Bits(second.PosX);
    record.PosY2 = Ops::Bits(second.PosY);
  }
  Number PullAcceleration(Number r, Number massI, Number massJ) const {
    const Number rSquared = r * r;
    if (rSquared == Number(0)) return Number(0);
    if (massI == Number(0)) return (G * massJ) / rSquared;
    return (((G * massI) * massJ) / rSquared) / massI;
  }

  // The pull on a body towards the other with the shares of the pair as measured.
  static void ApplyShares(Number a, Body& body, const Body& other, const Measured& shares) {
    if (body.PosX > other.PosX)
      body.VelX = body.VelX - a * shares.AlongX;
    else if (body.PosX < other.PosX)
      body.VelX = body.VelX + a * shares.AlongX;
    if (body.PosY > other.PosY)
      body.VelY = body.VelY - a * shares.AlongY;
    else if (body.PosY < other.PosY)
      body.VelY = body.VelY + a * shares.AlongY;
  }

  // As the program's step: the pairs of one body all measured, in the same stages (separations
  // and distances, quotients, arctangents, cosines, pulls), and then the pulls applied in the
  // order of the pairs.
  [[gnu::flatten]] void GravityStep() {
    std::array<MeasuredPair, nbody::MaxBodies + 1>& measured = MeasuredPairs;
    for (int i = 1; i <= Count; ++i) {
      for (int j = i + 1; j <= Count; ++j) {
        MeasuredPair& pair = measured[j];
        const Body& first = Bodies[i];
        const Body& second = Bodies[j];
        const Number dx = first.PosX - second.PosX;
        const Number dy = first.PosY - second.PosY;
        NotePositions(pair.Shares, first, second);
        pair.AcrossBothAxes = (first.PosX != second.PosX) & (first.PosY != second.PosY);
        if (pair.AcrossBothAxes) {
          pair.StageX = dy / dx;
          pair.StageY = dx / dy;
        } else {
          if (first.PosX != second.PosX) pair.Shares.AlongX = Ops::AxisFactor(dy, dx);
          if (first.PosY != second.PosY) pair.Shares.AlongY = Ops::AxisFactor(dx, dy);
        }
        pair.Distance = Ops::Sqrt(dx * dx + dy * dy);
      }
      for (int j = i + 1; j <= Count; ++j) {
        MeasuredPair& pair = measured[j];
        if (pair.AcrossBothAxes) {
          pair.StageX = Ops::ArcTan(Ops::Abs(pair.StageX));
          pair.StageY = Ops::ArcTan(Ops::Abs(pair.StageY));
        }
      }
      for (int j = i + 1; j <= Count; ++j) {
        MeasuredPair& pair = measured[j];
        if (pair.AcrossBothAxes) {
          pair.Shares.AlongX = Ops::Cos(pair.StageX);
          pair.Shares.AlongY = Ops::Cos(pair.StageY);
        }
      }
      for (int j = i + 1; j <= Count; ++j) {
        MeasuredPair& pair = measured[j];
        pair.PullFirst = PullAcceleration(pair.Distance, Bodies[i].Mass, Bodies[j].Mass);
        pair.PullSecond = PullAcceleration(pair.Distance, Bodies[j].Mass, Bodies[i].Mass);
      }
      for (int j = i + 1; j <= Count; ++j) {
        ApplyShares(measured[j].PullFirst, Bodies[i], Bodies[j], measured[j].Shares);
        ApplyShares(measured[j].PullSecond, Bodies[j], Bodies[i], measured[j].Shares);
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
