// The measures of a pair of bodies that the gravity step needs: the separation of their
// positions, its length, and the share of a pull along each axis; and the record of a pair as
// measured, which the pulls that follow the measuring read again. Within the range of a real.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "nbody/real_range.h"
#include "nbody/scenario_file.h"

namespace nbody::pairs {

// The differences of two bodies' positions, the first's minus the second's.
struct Separation {
  real Dx;
  real Dy;
};

// A double's bits.
// NOTE: through memcpy, which every compiler turns into a move: the web build's library has no
// std::bit_cast.
inline std::uint64_t DoubleBits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A real's bits, as the double that holds it.
inline std::uint64_t BitsOf(real value) { return DoubleBits(value.ToDouble()); }

// NOTE: both differences in two lanes, one at a time where either takes a slow way.
inline Separation SeparationOf(const Body& first, const Body& second) {
  platform::LaneCheck check;
  const platform::RealLanes d = BoundedDifference(platform::RealLanes(first.PosX, first.PosY),
                                                  platform::RealLanes(second.PosX, second.PosY),
                                                  check);
  if (check.Clear()) [[likely]]
    return {d.First(), d.Second()};
  return {DifferenceOrLimit(first.PosX, second.PosX), DifferenceOrLimit(first.PosY, second.PosY)};
}

// sqrt(dx * dx + dy * dy).
inline real Length(Separation s) {
  bool beyond = false;
  // NOTE: both squares in two lanes, one at a time where either takes a slow way.
  platform::LaneCheck check;
  const platform::RealLanes d(s.Dx, s.Dy);
  const platform::RealLanes squares = BoundedProduct(d, d, check);
  const real squareX =
      check.Clear() ? squares.First() : platform::BoundedProduct(s.Dx, s.Dx, beyond);
  const real squareY =
      check.Clear() ? squares.Second() : platform::BoundedProduct(s.Dy, s.Dy, beyond);
  const real sum = platform::BoundedSumOfNonNegatives(squareX, squareY, beyond);
  if (!beyond) [[likely]]
    return platform::Sqrt(sum);
  // NOTE: bodies more than about 1.3e19 pixels apart; the distance itself still fits a real
  // unless the positions themselves are at the ends of the range.
  return NearestRealOrLimit(std::hypot(s.Dx.ToDouble(), s.Dy.ToDouble()));
}

// cos(arctan(abs(q))) for q = across / along: abs(along) / r, the share of the pull along one
// axis.
inline real AxisFactor(real across, real along) {
  return platform::Cos(platform::ArcTan(platform::Abs(QuotientOrLimit(across, along))));
}

// A pair as measured: the two positions, as bits, and the shares of a pull along x and along
// y. A share is worked out only where the two coordinates on its axis differ, the only pairs
// whose pull has a part along it.
// NOTE: the separations of the two orders of a pair differ only in sign, which leaves both
// quotients' magnitudes, and so both shares, the same bit for bit: the record serves the pair
// in either order.
struct PairRecord {
  // NaN's bits for the first x until a pair is measured, so that no body matches.
  std::uint64_t PosX1 = DoubleBits(std::numeric_limits<double>::quiet_NaN());
  std::uint64_t PosY1 = 0, PosX2 = 0, PosY2 = 0;
  real AlongX;
  real AlongY;
};

// The two bodies' positions noted in the record, first first.
inline void NotePositions(PairRecord& record, const Body& first, const Body& second) {
  record.PosX1 = BitsOf(first.PosX);
  record.PosY1 = BitsOf(first.PosY);
  record.PosX2 = BitsOf(second.PosX);
  record.PosY2 = BitsOf(second.PosY);
}

// Whether the two bodies differ on both axes, the pairs whose two shares are worked out together
// (QuotientsAcross, then AnglesOf and SharesOf).
inline bool AcrossBothAxes(const Body& first, const Body& second) {
  return (first.PosX != second.PosX) & (first.PosY != second.PosY);
}

// The shares of a pair that differs on one axis at most, the other share left as it was.
inline void ShareOfOneAxis(PairRecord& record, const Body& first, const Body& second,
                           Separation s) {
  if (first.PosX != second.PosX) record.AlongX = AxisFactor(s.Dy, s.Dx);
  if (first.PosY != second.PosY) record.AlongY = AxisFactor(s.Dx, s.Dy);
}

// The three stages of both shares of a pair across both axes, the same reals as AxisFactor gives
// each: the quotients dy / dx and dx / dy, their arctangents, and the cosines of those, each in
// two lanes.
inline platform::RealPair QuotientsAcross(Separation s) {
  return platform::BoundedQuotientPair(s.Dy, s.Dx, s.Dx, s.Dy);
}
inline platform::RealPair AnglesOf(platform::RealPair quotients) {
  return platform::ArcTanPair(platform::Abs(quotients.First), platform::Abs(quotients.Second));
}
inline void SharesOf(PairRecord& record, platform::RealPair angles) {
  const platform::RealPair shares = platform::CosPair(angles.First, angles.Second);
  record.AlongX = shares.First;
  record.AlongY = shares.Second;
}

// The two bodies measured into the record, first first; their separation.
inline Separation Measure(PairRecord& record, const Body& first, const Body& second) {
  const Separation s = SeparationOf(first, second);
  NotePositions(record, first, second);
  if (AcrossBothAxes(first, second)) [[likely]]
    SharesOf(record, AnglesOf(QuotientsAcross(s)));
  else
    ShareOfOneAxis(record, first, second, s);
  return s;
}

// Whether the record holds the two bodies in this order, at the positions they have now.
inline bool Holds(const PairRecord& record, const Body& first, const Body& second) {
  return ((BitsOf(first.PosX) ^ record.PosX1) | (BitsOf(first.PosY) ^ record.PosY1) |
          (BitsOf(second.PosX) ^ record.PosX2) | (BitsOf(second.PosY) ^ record.PosY2)) == 0;
}

// The record of the two bodies, in either order: as it stands when it holds them, else with
// the two measured afresh.
// NOTE: one test of the first x picks the order to compare in; a pair whose two bodies share
// their x may then be measured again, which costs only the time.
inline const PairRecord& MeasuredOnce(PairRecord& record, const Body& body, const Body& other) {
  const bool held =
      BitsOf(body.PosX) == record.PosX1 ? Holds(record, body, other) : Holds(record, other, body);
  if (!held) Measure(record, body, other);
  return record;
}

}  // namespace nbody::pairs
