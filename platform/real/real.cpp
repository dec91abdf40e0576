// The slow paths of real arithmetic: the runtime-error stops, results outside the range of a
// real, and the exact correction of results that lie halfway between two reals.
#include "platform/real.h"

#include "platform/runtime.h"

namespace platform::detail {

// NOTE: constinit, so that a static initializer elsewhere that rounds lanes finds the table
// already filled.
alignas(16) constinit const LaneConstants kLaneTable = kLaneLiterals;

void DivisionByZero() { RunError(200); }
void Overflow() { RunError(205); }
void InvalidOperation() { RunError(207); }

double OutOfRange(std::uint64_t roundedBits) {
  const std::uint32_t exponent = static_cast<std::uint32_t>(roundedBits >> 52) & 0x7FF;
  if (exponent < kLowestExponent) return 0.0;  // zero, or too small for a real
  Overflow();
}

double TieToEven(double p) { return Checked(RoundBits(BitsOf(p))); }

std::uint64_t RoundHalfwayBits(double p, double error) noexcept {
  const std::uint64_t bits = BitsOf(p);
  if (error == 0.0) return RoundBits(bits);                       // an exact tie: to even
  if ((error > 0.0) == (p > 0.0)) return bits + kHalfDropped;     // beyond p: up in magnitude
  return bits & ~kDroppedBits;                                    // short of p: down in magnitude
}

double ResolveMidpoint(double p, double error) { return Checked(RoundHalfwayBits(p, error)); }

double MidpointOfDifference(double s, double a, double b) { return MidpointOfSum(s, a, -b); }

// s = a + b rounded; the error term of the sum is exact (two-sum).
double MidpointOfSum(double s, double a, double b) {
  const double bPart = s - a;
  const double aPart = s - bPart;
  const double error = (a - aPart) + (b - bPart);
  return ResolveMidpoint(s, error);
}

double MidpointOfProduct(double p, double a, double b) {
  return ResolveMidpoint(p, std::fma(a, b, -p));
}

// a / b - q has the sign of the exact remainder a - q * b divided by b.
double MidpointOfQuotient(double q, double a, double b) {
  const double remainder = std::fma(-q, b, a);
  return ResolveMidpoint(q, b > 0.0 ? remainder : -remainder);
}

// sqrt(x) - s has the sign of x - s * s.
double MidpointOfRoot(double s, double x) { return ResolveMidpoint(s, std::fma(-s, s, x)); }

double FromDouble(double value) {
  if (std::isnan(value)) InvalidOperation();
  if (std::isinf(value)) Overflow();
  // NOTE: a double is its own exact value, so rounding it once is the nearest real; a midpoint
  // is a true tie and goes to even.
  return RoundToReal(value);
}

}  // namespace platform::detail

namespace platform {

real real::QuotientOutside(double q, double n, double d, bool* beyond) {
  constexpr double kBound = detail::kLargest * (1 - 0x1p-50);
  if (!(std::fabs(n) < std::fabs(d) * kBound)) {
    if (beyond != nullptr) *beyond = true;
    return n == 0.0 ? real() : Largest((n < 0.0) != (d < 0.0));
  }
  return Rounded<detail::MidpointOfQuotient>(q, n, d);
}

namespace detail {

RealPair ArcTanEach(real a, real b) { return {ArcTan(a), ArcTan(b)}; }
RealPair CosEach(real a, real b) { return {Cos(a), Cos(b)}; }

}  // namespace detail

}  // namespace platform
