// The arctangent and the cosine in double, accurate to a few units in the last place of a double
// over the reals they are used on: enough to round to a real the same as the library's
// correctly rounded result, except where the value lies near the middle between two reals,
// which the caller hands to the library (NearRealMidpoint). Written once for a plain double and
// for two lanes of doubles, which the machine computes in one go.
#pragma once

#include <cstdint>

namespace platform::detail {

// Two doubles side by side, computed lane by lane; and their bits.
using Lanes = double __attribute__((vector_size(16)));
using LaneBits = std::uint64_t __attribute__((vector_size(16)));

template <typename V>
inline V Splat(double c) {
  if constexpr (sizeof(V) == sizeof(double))
    return c;
  else
    return V{c, c};
}

// x where the mask holds, else y.
inline double Pick(bool mask, double x, double y) { return mask ? x : y; }
inline Lanes Pick(LaneBits mask, Lanes x, Lanes y) {
  return reinterpret_cast<Lanes>((reinterpret_cast<LaneBits>(x) & mask) |
                                 (reinterpret_cast<LaneBits>(y) & ~mask));
}
inline bool IsBelow(double a, double b) { return a < b; }
inline LaneBits IsBelow(Lanes a, Lanes b) { return reinterpret_cast<LaneBits>(a < b); }

// The kernels' constants, each in both lanes: the bases and bounds of the arctangent's
// reduction and the coefficients of the two polynomials.
// NOTE: read from this table, defined in trig_kernels.cpp, rather than written where they are
// used: the web build's code generator builds a vector constant written in place anew at every
// use, a move of each half from an immediate and a shuffle, inside the loops as well, where a
// load from the table is one instruction. The native compiler loads them from memory either way.
struct KernelConstants {
  Lanes One, MinusOne, TanEighthPi, TanThreeEighthsPi;
  Lanes HalfPiHigh, HalfPiLow, QuarterPiHigh, QuarterPiLow;
  Lanes ArcTan[10];
  Lanes Sine[8];
};
extern const KernelConstants kKernel;

// A constant of the table, for a kernel on one double or on two lanes.
template <typename V>
inline V Constant(const Lanes& c) {
  if constexpr (sizeof(V) == sizeof(double))
    return c[0];
  else
    return c;
}

// pi / 2 and pi / 4, each as the nearest double and the rest.
inline constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
inline constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;
inline constexpr double kQuarterPiHigh = 0x1.921fb54442d18p-1;
inline constexpr double kQuarterPiLow = 0x1.1a62633145c07p-55;
inline constexpr double kTanEighthPi = 0x1.a827999fcef32p-2;
inline constexpr double kTanThreeEighthsPi = 0x1.3504f333f9de6p+1;

// arctan(t) for t >= 0 and finite, with t's significand of at most 40 bits (a real's): off by a
// few units in the last place at most.
// NOTE: t is taken to u, |u| <= tan(pi / 8), by arctan(t) = pi / 4 + arctan((t - 1) / (t + 1))
// from tan(pi / 8) to tan(3 pi / 8) and pi / 2 + arctan(-1 / t) above; t - 1 and t + 1 are exact
// for a real there, so one division is the only rounding of the reduction. arctan(u) is
// u + u z P(z), z = u * u, P a near-minimax fit of degree 9 (error below 2^-52 of the result),
// evaluated in Estrin's scheme for short chains of dependent operations.
template <typename V>
inline V ArcTanOfNonNegative(V t) {
  const KernelConstants& k = kKernel;
  const auto middle = IsBelow(Constant<V>(k.TanEighthPi), t);
  const auto top = IsBelow(Constant<V>(k.TanThreeEighthsPi), t);
  const V one = Constant<V>(k.One);
  const V numerator = Pick(top, Constant<V>(k.MinusOne), Pick(middle, t - one, t));
  const V denominator = Pick(top, t, Pick(middle, t + one, one));
  const V zero = Splat<V>(0.0);
  const V baseHigh =
      Pick(top, Constant<V>(k.HalfPiHigh), Pick(middle, Constant<V>(k.QuarterPiHigh), zero));
  const V baseLow =
      Pick(top, Constant<V>(k.HalfPiLow), Pick(middle, Constant<V>(k.QuarterPiLow), zero));
  const V u = numerator / denominator;
  const V z = u * u;
  const V z2 = z * z;
  const V z4 = z2 * z2;
  const V z8 = z4 * z4;
  const auto c = [](int i) { return Constant<V>(kKernel.ArcTan[i]); };
  const V p01 = c(0) + c(1) * z;
  const V p23 = c(2) + c(3) * z;
  const V p45 = c(4) + c(5) * z;
  const V p67 = c(6) + c(7) * z;
  const V p89 = c(8) + c(9) * z;
  const V p = (p01 + p23 * z2) + (p45 + p67 * z2) * z4 + p89 * z8;
  // NOTE: grouped for a short chain after p: base + u and u z are ready by then.
  return (baseHigh + u) + (baseLow + (u * z) * p);
}

// The largest argument CosOfSmall takes.
inline constexpr double kCosKernelLimit = 0x1.921fb54442d18p+1;  // pi rounded down

// cos(x) for 0 <= x <= kCosKernelLimit: off by a few units in the last place at most.
// NOTE: cos(x) = sin(r) with r = pi / 2 - x, |r| <= pi / 2, held as the double pi / 2 - x (exact
// from pi / 4 up, and below that rounded where the sine's slope is under 1 / sqrt(2)) plus the
// rest of pi / 2, which counts where r is small. sin(r) is r + r w S(w), w = r * r, S a
// near-minimax fit of degree 7 (error below 2^-60).
template <typename V>
inline V CosOfSmall(V x) {
  const KernelConstants& k = kKernel;
  const V r = Constant<V>(k.HalfPiHigh) - x;
  const V w = r * r;
  const V w2 = w * w;
  const V w4 = w2 * w2;
  const auto c = [](int i) { return Constant<V>(kKernel.Sine[i]); };
  const V s01 = c(0) + c(1) * w;
  const V s23 = c(2) + c(3) * w;
  const V s45 = c(4) + c(5) * w;
  const V s67 = c(6) + c(7) * w;
  const V s = (s01 + s23 * w2) + (s45 + s67 * w2) * w4;
  return r + (Constant<V>(k.HalfPiLow) + (r * w) * s);
}

// How far, in units of a double's last place, a value may lie from the middle between two reals
// and still be rounded from the kernels' result: beyond it, the kernels' error and the library's
// together cannot carry the value across the middle.
inline constexpr std::uint64_t kMidpointMargin = 32;

// Whether a double's bits lie within kMidpointMargin of the middle between two reals (the
// dropped 13 bits within the margin of 0x1000).
inline bool NearRealMidpoint(std::uint64_t bits) noexcept {
  return ((bits + (0x1000 + kMidpointMargin)) & 0x1FFF) <= 2 * kMidpointMargin;
}

}  // namespace platform::detail
