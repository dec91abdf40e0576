// Arithmetic of the step kept inside the range of a real. A result beyond the largest real
// (about 1.7e38) counts as its limit, the largest real of its sign, instead of stopping the
// program: a body flung that far is off the screen for good, and its trail simply ends.
//
// NOTE: every check estimates the result in double arithmetic from the exact operands. Rounding
// is monotonic and the largest real is a double, so an estimate below it in magnitude proves the
// real result below it too, and an estimate at or above it means the real result would be the
// largest real or beyond.
#pragma once

#include <cmath>

#include "platform/real.h"

namespace nbody {

using platform::real;

// (2 - 2^-39) * 2^126.
inline constexpr double LargestRealValue = 0x1.fffffffffep126;

inline bool WithinRealRange(double estimate) { return std::fabs(estimate) < LargestRealValue; }

// The largest real of the estimate's sign.
inline real RealLimit(double estimate) {
  static const real largest(LargestRealValue);
  return estimate < 0 ? -largest : largest;
}

// A double as the nearest real, or its limit beyond the range.
inline real NearestRealOrLimit(double value) {
  return WithinRealRange(value) ? real(value) : RealLimit(value);
}

inline real SumOrLimit(real a, real b) {
  const double estimate = a.ToDouble() + b.ToDouble();
  return WithinRealRange(estimate) ? a + b : RealLimit(estimate);
}

inline real DifferenceOrLimit(real a, real b) {
  const double estimate = a.ToDouble() - b.ToDouble();
  return WithinRealRange(estimate) ? a - b : RealLimit(estimate);
}

// Whether n / d (any d, 0 included) surely lies within the range, tested without dividing.
// NOTE: the margin of 2^-50 covers the rounding of the double product; a quotient within it of
// the largest real is taken as beyond, which changes nothing a screen can show.
inline bool QuotientWithinRange(real n, real d) {
  constexpr double Bound = LargestRealValue * (1 - 0x1p-50);
  return std::fabs(n.ToDouble()) < std::fabs(d.ToDouble()) * Bound;
}

inline bool ProductWithinRange(real a, real b) {
  return WithinRealRange(a.ToDouble() * b.ToDouble());
}

// n / d; a quotient beyond the range, or of a nonzero n by zero, counts as its limit; 0 / 0 as 0.
inline real QuotientOrLimit(real n, real d) {
  if (QuotientWithinRange(n, d)) return n / d;
  if (n == real(0)) return real(0);
  return RealLimit((n.ToDouble() < 0) != (d.ToDouble() < 0) ? -1.0 : 1.0);
}

}  // namespace nbody
