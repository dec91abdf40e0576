// Arithmetic of the step kept inside the range of a real. A result beyond the largest real
// (about 1.7e38) counts as its limit, the largest real of its sign, instead of stopping the
// program: a body flung that far is off the screen for good, and its trail simply ends.
//
// NOTE: the operations are the real type's Bounded ones, which round once and test the range
// once; where the step needs to know that a result went beyond (to take another way to it),
// it reads the flag they set instead of testing again.
#pragma once

#include <cmath>

#include "platform/real.h"

namespace nbody {

using platform::real;

// (2 - 2^-39) * 2^126.
inline constexpr double LargestRealValue = platform::detail::kLargest;

// A double as the nearest real, or the largest real of its sign beyond the range.
inline real NearestRealOrLimit(double value) {
  if (std::fabs(value) < LargestRealValue) return real(value);
  return real(value < 0 ? -LargestRealValue : LargestRealValue);
}

inline real SumOrLimit(real a, real b) { return platform::BoundedSum(a, b); }
inline real DifferenceOrLimit(real a, real b) { return platform::BoundedDifference(a, b); }

// n / d; a quotient beyond the range, or of a nonzero n by zero, counts as its limit; 0 / 0 as 0.
inline real QuotientOrLimit(real n, real d) { return platform::BoundedQuotient(n, d); }

}  // namespace nbody
