// The 6-byte real number: the one number type of every physics value.
//
// A real is zero or +/- a 40-bit significand (top bit implied) times a power of two, with
// magnitudes from 2^-128 up to (2 - 2^-39) * 2^126, about 1.7e38. Every arithmetic result is
// rounded to the nearest such value; a result below the smallest magnitude becomes 0, one beyond
// the largest stops the program with runtime error 205, a division by zero with 200 and an
// invalid operation (square root of a negative number, rounding of 2^31 or more) with 207.
//
// NOTE: the value is held in a double, which represents every real exactly; each operation
// computes in double and rounds the result back to 40 bits, correcting the rare double rounding
// with the exact error term of the operation.
//
// Besides the operators, which stop the program beyond the range, the Bounded operations give
// the largest real of the result's sign there instead, and can say so: for a simulation that
// must keep running whatever its numbers do.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/real/trig_kernels.h"

namespace platform {
namespace detail {

// A double keeps 52 fraction bits, a real 39: the low 13 bits of the double's fraction are the
// ones rounded away.
inline constexpr std::uint64_t kDroppedBits = 0x1FFF;
inline constexpr std::uint64_t kHalfDropped = 0x1000;
// Biased double exponents of the smallest (2^-128) and largest (2^126 binade) real magnitudes.
inline constexpr std::uint32_t kLowestExponent = 1023 - 128;
inline constexpr std::uint32_t kExponentSpan = 126 + 128;

[[noreturn, gnu::cold]] void DivisionByZero();  // runtime error 200
[[noreturn, gnu::cold]] void Overflow();        // runtime error 205
[[noreturn, gnu::cold]] void InvalidOperation();  // runtime error 207

// Rounds the double's significand to 40 bits, to nearest, ties to even. The carry may move the
// value into the next binade, which the bit pattern handles by itself.
inline std::uint64_t RoundBits(std::uint64_t bits) noexcept {
  bits += (kHalfDropped - 1) + ((bits >> 13) & 1);
  return bits & ~kDroppedBits;
}

inline bool IsMidpoint(std::uint64_t bits) noexcept {
  return (bits & kDroppedBits) == kHalfDropped;
}

// A rounded value outside the range of a real: 0 below it (and for a zero of either sign), a stop
// with runtime error 205 above it.
[[gnu::cold]] double OutOfRange(std::uint64_t roundedBits);

// The magnitude's bits (sign shifted out) lie in one unsigned interval exactly when the
// exponent does: from the smallest real's exponent on, kRangeSpan wide for every exponent of a
// real.
inline constexpr std::uint64_t kLowestMagnitude = std::uint64_t{kLowestExponent} << 53;
inline constexpr std::uint64_t kRangeSpan = std::uint64_t{kExponentSpan + 1} << 53;

// The largest real, (2 - 2^-39) * 2^126, and its bits.
inline constexpr double kLargest = 0x1.fffffffffep126;
inline constexpr std::uint64_t kLargestBits = 0x47DFFFFFFFFFE000;

// Whether rounded bits (or bits that differ from them only in the dropped bits) have the
// exponent of a real.
// NOTE: tested on the upper 32 bits, which hold sign and exponent, so that the bounds are
// immediate operands rather than 64-bit constants to load.
inline bool InRange(std::uint64_t bits) noexcept {
  const std::uint32_t magnitude = static_cast<std::uint32_t>(bits >> 32) << 1;
  return magnitude - static_cast<std::uint32_t>(kLowestMagnitude >> 32) <
         static_cast<std::uint32_t>(kRangeSpan >> 32);
}

inline std::uint64_t BitsOf(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double DoubleOf(std::uint64_t bits) noexcept {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Range check of a value already rounded to 40 bits.
inline double Checked(std::uint64_t bits) {
  if (InRange(bits)) [[likely]]
    return DoubleOf(bits);
  return OutOfRange(bits);
}

// A double with half a unit of the 40-bit significand added: its bits, whose dropped bits are
// all zero exactly when the double lies halfway between two reals, and the value of the bits
// with the dropped bits cut, which is otherwise the nearest real.
struct HalfUnitUp {
  std::uint64_t Bits;
  double Cut;
};

inline HalfUnitUp AddHalfUnit(double p) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  // NOTE: the sum and the cut are made in the vector register that holds p, so the value never
  // goes through an integer register and back; only the tests read the bits there.
  const __m128i up =
      _mm_add_epi64(_mm_castpd_si128(_mm_set_sd(p)), _mm_set1_epi64x(kHalfDropped));
  const __m128i cut = _mm_and_si128(up, _mm_set1_epi64x(~kDroppedBits));
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(up)), _mm_cvtsd_f64(_mm_castsi128_pd(cut))};
#else
  const std::uint64_t up = BitsOf(p) + kHalfDropped;
  return {up, DoubleOf(up & ~kDroppedBits)};
#endif
}

// p rounded to 40 bits, to nearest, ties to even, the carry moving into the next binade by
// itself (RoundBits in the vector register): the nearest real to p when p is exact or not a
// midpoint. Bits are p's own.
inline HalfUnitUp RoundTiesToEven(double p) noexcept {
#if defined(__SSE2__) && defined(__x86_64__)
  const __m128i bits = _mm_castpd_si128(_mm_set_sd(p));
  const __m128i lastKept = _mm_and_si128(_mm_srli_epi64(bits, 13), _mm_set1_epi64x(1));
  const __m128i up =
      _mm_add_epi64(_mm_add_epi64(bits, _mm_set1_epi64x(kHalfDropped - 1)), lastKept);
  const __m128i cut = _mm_and_si128(up, _mm_set1_epi64x(~kDroppedBits));
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(bits)),
          _mm_cvtsd_f64(_mm_castsi128_pd(cut))};
#else
  return {BitsOf(p), DoubleOf(RoundBits(BitsOf(p)))};
#endif
}

[[gnu::cold]] double TieToEven(double p);

// The nearest real to p, when p is a correctly rounded double that is not a 40-bit midpoint or
// whose error does not matter (the library's sine, cosine and arctangent); a midpoint goes to
// even.
inline double RoundToReal(double p) {
  const HalfUnitUp up = AddHalfUnit(p);
  if ((up.Bits & kDroppedBits) == 0) [[unlikely]]
    return TieToEven(p);
  if (!InRange(up.Bits)) [[unlikely]]
    return OutOfRange(up.Bits);
  return up.Cut;
}

// p lies exactly halfway between two 40-bit values and error is the exact remainder of the
// operation that gave p (or anything of its sign): the bits of the nearer value, unchecked.
std::uint64_t RoundHalfwayBits(double p, double error) noexcept;
// The same, range-checked: the nearest real.
[[gnu::cold]] double ResolveMidpoint(double p, double error);

// Correction of a midpoint for each operation, from its exact error term.
[[gnu::cold]] double MidpointOfSum(double s, double a, double b);
[[gnu::cold]] double MidpointOfDifference(double s, double a, double b);
[[gnu::cold]] double MidpointOfProduct(double p, double a, double b);
[[gnu::cold]] double MidpointOfQuotient(double q, double a, double b);
[[gnu::cold]] double MidpointOfRoot(double s, double x);

// A double from any source (not already the result of one real operation): NaN gives 207,
// infinity 205, the rest is rounded and range-checked. Exact for every double.
double FromDouble(double value);

// An integer rounded once, exactly, to 40 bits.
template <std::integral Integer>
double FromInteger(Integer value) noexcept {
  if constexpr (sizeof(Integer) <= 4) {
    return static_cast<double>(value);  // at most 32 bits: every such integer is a real
  } else {
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                       : static_cast<std::uint64_t>(value);
    const int width = 64 - std::countl_zero(magnitude);
    int shift = 0;
    if (width > 40) {
      shift = width - 40;
      const std::uint64_t rest = magnitude & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      magnitude >>= shift;
      if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
    }
    const double result = std::ldexp(static_cast<double>(magnitude), shift);
    return negative ? -result : result;
  }
}

}  // namespace detail

class real {
 public:
  constexpr real() noexcept = default;
  // Rounds to the nearest real; stops with 205 beyond the range, 207 for NaN.
  real(double value) : value_(detail::FromDouble(value)) {}
  template <std::integral Integer>
  real(Integer value) : value_(detail::FromInteger(value)) {}

  double ToDouble() const noexcept { return value_; }

  friend real operator+(real a, real b);
  friend real operator-(real a, real b);
  friend real operator*(real a, real b);
  friend real operator/(real a, real b);  // 200 when b is 0
  real operator-() const noexcept;
  real& operator+=(real b) { return *this = *this + b; }
  real& operator-=(real b) { return *this = *this - b; }
  real& operator*=(real b) { return *this = *this * b; }
  real& operator/=(real b) { return *this = *this / b; }

  friend bool operator==(real a, real b) noexcept { return a.value_ == b.value_; }
  friend auto operator<=>(real a, real b) noexcept { return a.value_ <=> b.value_; }

  friend real Sqr(real x);
  friend real Sqrt(real x);
  friend real Sin(real x);
  friend real Cos(real x);
  friend real ArcTan(real x);
  friend struct RealPair ArcTanPair(real a, real b);
  friend struct RealPair CosPair(real a, real b);
  friend real Abs(real x) noexcept;
  friend real Pi();

  friend real BoundedSum(real a, real b, bool& beyond);
  friend real BoundedDifference(real a, real b, bool& beyond);
  friend real BoundedProduct(real a, real b, bool& beyond);
  friend real BoundedQuotient(real n, real d, bool& beyond);
  friend real BoundedSum(real a, real b);
  friend real BoundedDifference(real a, real b);
  friend real BoundedProduct(real a, real b);
  friend real BoundedQuotient(real n, real d);
  friend struct RealPair BoundedQuotientPair(real n1, real d1, real n2, real d2);
  friend class RealLanes;
  friend real BoundedSumOfNonNegatives(real a, real b, bool& beyond);
  friend real ExactDifference(real a, real b) noexcept;

 private:
  struct Exact {};
  // value is already a real (rounded and in range); no check.
  constexpr real(Exact, double value) noexcept : value_(value) {}

  // A correctly rounded double result p of one operation, to the nearest real; Midpoint corrects
  // p when it lies halfway between two reals.
  // NOTE: with the midpoints set aside, adding half a unit and cutting the dropped bits rounds
  // to nearest; the sum also shows the midpoint, as dropped bits that have become all zero.
  // NOTE: the operands are passed on rather than captured, so that nothing is stored for the
  // correction on the way that does not need it.
  template <auto Midpoint, typename... Operands>
  [[gnu::always_inline]] static real Rounded(double p, Operands... operands) {
    const detail::HalfUnitUp up = detail::AddHalfUnit(p);
    if ((up.Bits & detail::kDroppedBits) == 0) [[unlikely]]
      return real(Exact{}, Midpoint(p, operands...));
    if (!detail::InRange(up.Bits)) [[unlikely]]
      return real(Exact{}, detail::OutOfRange(up.Bits));
    return real(Exact{}, up.Cut);
  }

  // Rounded for a p that is 0 or whose nearest real lies within the range.
  template <auto Midpoint, typename... Operands>
  [[gnu::always_inline]] static real RoundedWithinRange(double p, Operands... operands) {
    const detail::HalfUnitUp up = detail::AddHalfUnit(p);
    if ((up.Bits & detail::kDroppedBits) == 0) [[unlikely]]
      return real(Exact{}, Midpoint(p, operands...));
    return real(Exact{}, up.Cut);
  }

  // Rounded for a result that must not stop the program: p at or beyond the largest real in
  // magnitude gives the largest real of p's sign, reported as beyond.
  // NOTE: `beyond` is only ever set, on the slow way, so a caller can test it once after several
  // operations and the fast way never touches it.
  // NOTE: beyond may be null, for a caller that needs only the value.
  template <auto Midpoint, typename... Operands>
  [[gnu::always_inline]] static real RoundedOrLimit(double p, bool* beyond, Operands... operands);
  template <auto Midpoint, typename... Operands>
  [[gnu::cold, gnu::noinline]] static real OutsideOrLimit(double p, bool* beyond,
                                                         Operands... operands);
  [[gnu::cold]] static real QuotientOutside(double q, double n, double d, bool* beyond);
  [[gnu::always_inline]] static real QuotientOrLimit(real n, real d, bool* beyond);

  static real Largest(bool negative) noexcept {
    return real(Exact{}, negative ? -detail::kLargest : detail::kLargest);
  }

  double value_ = 0.0;
};

namespace detail {

// The test of the range on the upper 32 bits of a value's bits shifted left by one (the sign
// dropped), x, by SurelyInRange and RoundLanesChecked: the value surely rounds to a real within
// the range where x - kLowestHigh, unsigned, is below kRangeWordSpan.
inline constexpr std::uint32_t kLowestHigh = static_cast<std::uint32_t>(kLowestMagnitude >> 32);
inline constexpr std::uint32_t kLargestHigh = static_cast<std::uint32_t>(kLargestBits >> 32);
inline constexpr std::uint32_t kRangeWordSpan = 2 * kLargestHigh - kLowestHigh;

// Whether bits (of p, or of p rounded up by less than one unit) surely round to a real within
// the range: one test of the upper 32 bits passes the magnitudes from the smallest real's to just
// below the upper 32 bits of the largest real, and such a p rounds to below the largest real.
// NOTE: the sliver above, up to the largest real, takes the slow way with the ends of the range.
inline bool SurelyInRange(std::uint64_t bits) noexcept {
  const std::uint32_t magnitude = static_cast<std::uint32_t>(bits >> 32) << 1;
  return magnitude - kLowestHigh < kRangeWordSpan;
}

// SurelyInRange, and p not halfway between two reals, so that the cut value is its nearest real.
inline bool SurelyWithin(HalfUnitUp up) noexcept {
  return SurelyInRange(up.Bits) && (up.Bits & kDroppedBits) != 0;
}

}  // namespace detail

// Two results at once.
struct RealPair {
  real First;
  real Second;
};

namespace detail {

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// The two lanes as four 32-bit words, the lower word of each lane first.
using LaneWords = std::uint32_t __attribute__((vector_size(16)));
using SignedLaneWords = std::int32_t __attribute__((vector_size(16)));

inline constexpr LaneBits BothLanes(std::uint64_t bits) { return LaneBits{bits, bits}; }
inline constexpr LaneWords EveryWord(std::uint32_t word) {
  return LaneWords{word, word, word, word};
}
inline constexpr SignedLaneWords EverySignedWord(std::uint32_t word) {
  const auto signedWord = static_cast<std::int32_t>(word);
  return SignedLaneWords{signedWord, signedWord, signedWord, signedWord};
}

// The constants of the lane operations below, each in every lane.
// NOTE: the web build reads them from a table (kLaneTable, real/real.cpp), as it does the
// kernels' (KernelConstants, for the same reason): its code generator builds a vector
// constant written in place anew at every use, some four instructions each, inside the loops
// too, where a load from the table is one: nbody's step runs 2 to 5 % faster in the page.
// Natively they are written in place (kLaneLiterals), which the compiler loads from memory or
// folds into the operation.
struct LaneConstants {
  LaneBits HalfDropped = BothLanes(kHalfDropped);
  LaneBits KeptBits = BothLanes(~kDroppedBits);
  LaneBits DroppedBits = BothLanes(kDroppedBits);
  LaneBits SignBit = BothLanes(kSignBit);
  LaneBits MidpointMargin = BothLanes(kMidpointMargin);
  LaneWords DroppedWords = EveryWord(kDroppedBits);
  LaneWords UpperWords = {0, ~0u, 0, ~0u};
  LaneWords LowerWords = {~0u, 0, ~0u, 0};  // ~UpperWords, which the table cannot fold
  // WebAssembly compares 32-bit words as unsigned in several instructions and as signed in
  // one: x - kLowestHigh, unsigned, reaches kRangeWordSpan exactly when x + RangeShift, signed,
  // passes LastInside.
  LaneWords RangeShift = EveryWord(0x80000000u - kLowestHigh);
  SignedLaneWords LastInside = EverySignedWord(kRangeWordSpan - 1 - 0x80000000u);
  SignedLaneWords TwiceMargin = EverySignedWord(2 * kMidpointMargin);
};
inline constexpr LaneConstants kLaneLiterals{};
extern const LaneConstants kLaneTable;

inline const LaneConstants& LaneConstant() noexcept {
#if defined(__wasm_simd128__)
  return kLaneTable;
#else
  return kLaneLiterals;
#endif
}

// Each lane rounded to a real as AddHalfUnit does (Cut), and the lane's bits with half a unit
// added (Up).
struct RoundedLanes {
  Lanes Cut;
  LaneBits Up;
  // Whether either lane's value lies within kMidpointMargin of the middle between two reals.
  bool EitherNearMidpoint() const noexcept {
#if defined(__wasm_simd128__)
    // NOTE: the margin's test in the vector unit, on the lower 32-bit word of each lane (the
    // upper is 0 once masked), and its two results read as one mask: in WebAssembly, taking
    // lanes out of the vector one by one costs more than all the tests.
    const LaneConstants& c = LaneConstant();
    const SignedLaneWords margin =
        reinterpret_cast<SignedLaneWords>((Up + c.MidpointMargin) & c.DroppedBits);
    const SignedLaneWords near = margin <= c.TwiceMargin;
    return (__builtin_wasm_bitmask_i32x4(near) & 0b0101) != 0;
#else
    const LaneBits margin = (Up + kMidpointMargin) & kDroppedBits;
    return (margin[0] <= 2 * kMidpointMargin) | (margin[1] <= 2 * kMidpointMargin);
#endif
  }
};

inline RoundedLanes RoundLanes(Lanes p) noexcept {
  const LaneConstants& c = LaneConstant();
  const LaneBits up = reinterpret_cast<LaneBits>(p) + c.HalfDropped;
  return {reinterpret_cast<Lanes>(up & c.KeptBits), up};
}

// Whether any word of the marks is set, where each 32-bit word is all ones or all zeros (as
// RoundLanesChecked marks them).
// NOTE: in WebAssembly the top bit of each byte read as one mask: its code generator tests that
// in two instructions where the test of any bit takes four.
inline bool AnyWordMarked(LaneBits marks) noexcept {
#if defined(__wasm_simd128__)
  return __builtin_wasm_bitmask_i8x16(
             reinterpret_cast<signed char __attribute__((vector_size(16)))>(marks)) != 0;
#else
  return (marks[0] | marks[1]) != 0;
#endif
}

#if defined(__SSE2__) || defined(__wasm_simd128__)
// All ones in each 32-bit word whose value shifted left by one lies outside the band of
// SurelyInRange: on the upper word of a lane's bits, whether they surely round to a real within
// the range.
inline LaneWords OutsideWords(LaneWords words) noexcept {
#if defined(__wasm_simd128__)
  const LaneConstants& c = LaneConstant();
  return reinterpret_cast<LaneWords>(
      reinterpret_cast<SignedLaneWords>((words << 1) + c.RangeShift) > c.LastInside);
#else
  return reinterpret_cast<LaneWords>((words << 1) - kLowestHigh >= kRangeWordSpan);
#endif
}
#endif

// Each lane rounded as AddHalfUnit does; a lane whose result SurelyWithin would not pass (halfway
// between two reals, or not surely inside the range) marks its word in `bad`.
// NOTE: the tests run on 32-bit words, which the vector unit compares: the exponent's on the
// upper word of each lane, the dropped bits' on the lower.
inline Lanes RoundLanesChecked(Lanes p, LaneBits& bad) noexcept {
#if defined(__wasm_simd128__)
  // NOTE: the WebAssembly compiler (clang 14) never finishes a function where a lane known at
  // compile time goes through these tests; p is made opaque to it, which costs no instruction.
  __asm__("" : "+r"(p));
#endif
  const LaneConstants& c = LaneConstant();
  const LaneBits up = reinterpret_cast<LaneBits>(p) + c.HalfDropped;
#if defined(__SSE2__) || defined(__wasm_simd128__)
  const LaneWords words = reinterpret_cast<LaneWords>(up);
  const LaneWords halfway = reinterpret_cast<LaneWords>((words & c.DroppedWords) == 0);
  bad |= reinterpret_cast<LaneBits>((OutsideWords(words) & c.UpperWords) |
                                    (halfway & c.LowerWords));
#else
  // NOTE: with no vector unit the lanes are worked one after the other anyway: the tests of
  // SurelyWithin, on each lane's bits.
  bad[0] |= !SurelyWithin({up[0], 0.0});
  bad[1] |= !SurelyWithin({up[1], 0.0});
#endif
  return reinterpret_cast<Lanes>(up & c.KeptBits);
}

// a + b in each lane, rounded as BoundedSum rounds it, a sum halfway between two reals
// included: to even where the sum is exact in double, else the way its exact error points (as
// MidpointOfSum resolves it); a lane whose result is not surely inside the range marks its
// upper word in `bad`.
// NOTE: for the few chains whose sum landed halfway, as sums of like size do where the double
// holds them exactly: the exact error and the choice of way cost some fifteen operations more
// than RoundLanesChecked, which the common way need not pay.
inline Lanes RoundSumLanesChecked(Lanes a, Lanes b, LaneBits& bad) noexcept {
#if defined(__wasm_simd128__)
  __asm__("" : "+r"(a), "+r"(b));  // as in RoundLanesChecked
#endif
  const Lanes s = a + b;
  const Lanes bPart = s - a;
  const Lanes aPart = s - bPart;
  const Lanes error = (a - aPart) + (b - bPart);
  const LaneConstants& c = LaneConstant();
  const LaneBits bits = reinterpret_cast<LaneBits>(s);
  const LaneBits halfway = reinterpret_cast<LaneBits>((bits & c.DroppedBits) == c.HalfDropped);
  const LaneBits exact = reinterpret_cast<LaneBits>(error == Lanes{0.0, 0.0});
  const LaneBits evenAlready = reinterpret_cast<LaneBits>((bits & (c.HalfDropped << 1)) == 0);
  const LaneBits errorTowardsZero =
      reinterpret_cast<LaneBits>(((reinterpret_cast<LaneBits>(error) ^ bits) & c.SignBit) != 0);
  const LaneBits down = halfway & ((exact & evenAlready) | (~exact & errorTowardsZero));
  const LaneBits up = bits + (c.HalfDropped & ~down);
#if defined(__SSE2__) || defined(__wasm_simd128__)
  bad |= reinterpret_cast<LaneBits>(OutsideWords(reinterpret_cast<LaneWords>(up)) & c.UpperWords);
#else
  bad[0] |= !SurelyInRange(up[0]);
  bad[1] |= !SurelyInRange(up[1]);
#endif
  return reinterpret_cast<Lanes>(up & c.KeptBits);
}

}  // namespace detail

// Whether a chain of operations on RealLanes stayed where they round as the single operations
// do.
class LaneCheck {
 public:
  bool Clear() const noexcept { return !detail::AnyWordMarked(bad_); }

 private:
  friend class RealLanes;
  detail::LaneBits bad_ = {0, 0};
};

// Two reals side by side, for two like chains of operations worked out together. An operation
// gives in each lane the real the Bounded operation gives, as long as the LaneCheck it marks
// stays clear: a lane whose result would need the Bounded operation's slow way (halfway between
// two reals, at or beyond the ends of the range, or a division by zero) clouds it, and the
// caller then works the chain out again one real at a time.
class RealLanes {
 public:
  RealLanes(real first, real second) noexcept : lanes_{first.value_, second.value_} {}
  real First() const noexcept { return real(real::Exact{}, lanes_[0]); }
  real Second() const noexcept { return real(real::Exact{}, lanes_[1]); }

  friend RealLanes BoundedSum(RealLanes a, RealLanes b, LaneCheck& check) noexcept {
    return RealLanes(detail::RoundLanesChecked(a.lanes_ + b.lanes_, Bad(check)));
  }
  friend RealLanes BoundedDifference(RealLanes a, RealLanes b, LaneCheck& check) noexcept {
    return RealLanes(detail::RoundLanesChecked(a.lanes_ - b.lanes_, Bad(check)));
  }
  // BoundedSum and BoundedDifference whose lanes take no slow way for a sum halfway between two
  // reals either (RoundSumLanesChecked), for a chain to try again where the plain ones failed.
  friend RealLanes BoundedSumThroughTies(RealLanes a, RealLanes b, LaneCheck& check) noexcept {
    return RealLanes(detail::RoundSumLanesChecked(a.lanes_, b.lanes_, Bad(check)));
  }
  friend RealLanes BoundedDifferenceThroughTies(RealLanes a, RealLanes b,
                                                LaneCheck& check) noexcept {
    return RealLanes(detail::RoundSumLanesChecked(a.lanes_, -b.lanes_, Bad(check)));
  }
  friend RealLanes BoundedProduct(RealLanes a, RealLanes b, LaneCheck& check) noexcept {
    return RealLanes(detail::RoundLanesChecked(a.lanes_ * b.lanes_, Bad(check)));
  }
  friend RealLanes BoundedQuotient(RealLanes n, RealLanes d, LaneCheck& check) noexcept {
    return RealLanes(detail::RoundLanesChecked(n.lanes_ / d.lanes_, Bad(check)));
  }

 private:
  explicit RealLanes(detail::Lanes lanes) noexcept : lanes_(lanes) {}
  static detail::LaneBits& Bad(LaneCheck& check) noexcept { return check.bad_; }
  detail::Lanes lanes_;
};

template <auto Midpoint, typename... Operands>
inline real real::RoundedOrLimit(double p, bool* beyond, Operands... operands) {
  const detail::HalfUnitUp up = detail::AddHalfUnit(p);
  if (detail::SurelyWithin(up)) [[likely]]
    return real(Exact{}, up.Cut);
  return OutsideOrLimit<Midpoint>(p, beyond, operands...);
}

template <auto Midpoint, typename... Operands>
real real::OutsideOrLimit(double p, bool* beyond, Operands... operands) {
  if (!(std::fabs(p) < detail::kLargest)) {
    if (beyond != nullptr) *beyond = true;
    return Largest(p < 0);
  }
  // Halfway between two reals, or below the smallest real (0, or the smallest real itself when
  // p rounds up to it), or just below the largest: never beyond the largest.
  const std::uint64_t up = detail::BitsOf(p) + detail::kHalfDropped;
  if ((up & detail::kDroppedBits) == 0) return real(Exact{}, Midpoint(p, operands...));
  return real(Exact{}, detail::Checked(up & ~detail::kDroppedBits));
}

inline real operator+(real a, real b) {
  const double s = a.value_ + b.value_;
  return real::Rounded<detail::MidpointOfSum>(s, a.value_, b.value_);
}

inline real operator-(real a, real b) {
  const double s = a.value_ - b.value_;
  return real::Rounded<detail::MidpointOfDifference>(s, a.value_, b.value_);
}

inline real operator*(real a, real b) {
  const double p = a.value_ * b.value_;
  return real::Rounded<detail::MidpointOfProduct>(p, a.value_, b.value_);
}

inline real operator/(real a, real b) {
  if (b.value_ == 0.0) [[unlikely]]
    detail::DivisionByZero();
  const double q = a.value_ / b.value_;
  return real::Rounded<detail::MidpointOfQuotient>(q, a.value_, b.value_);
}

// NOTE: 0 - x rather than -x, so that the negation of 0 stays +0 (a real has no signed zero).
inline real real::operator-() const noexcept { return real(Exact{}, 0.0 - value_); }

inline real Sqr(real x) { return x * x; }

inline real Sqrt(real x) {  // 207 for x < 0
  if (x.value_ < 0.0) [[unlikely]]
    detail::InvalidOperation();
  const double s = std::sqrt(x.value_);
  // NOTE: the root of a real, 0 or from 2^-64 to below 2^63.5, is always within the range.
  return real::RoundedWithinRange<detail::MidpointOfRoot>(s, x.value_);
}

// The Bounded operations: the real the operator gives, or, where the result in double reaches
// the largest real or beyond (where the operator would stop, or stands at the very end of the
// range), the largest real of the result's sign, setting `beyond`; they never clear it. Below
// the smallest real the result is 0, as with the operators.
inline real BoundedSum(real a, real b, bool& beyond) {
  const double s = a.value_ + b.value_;
  return real::RoundedOrLimit<detail::MidpointOfSum>(s, &beyond, a.value_, b.value_);
}

inline real BoundedDifference(real a, real b, bool& beyond) {
  const double s = a.value_ - b.value_;
  return real::RoundedOrLimit<detail::MidpointOfDifference>(s, &beyond, a.value_, b.value_);
}

inline real BoundedProduct(real a, real b, bool& beyond) {
  const double p = a.value_ * b.value_;
  return real::RoundedOrLimit<detail::MidpointOfProduct>(p, &beyond, a.value_, b.value_);
}

// n / d for any d, 0 included: a nonzero n by 0 is beyond, and 0 / 0 gives 0, also beyond.
// NOTE: beyond means |n| >= |d| * (1 - 2^-50) * the largest real, in double: the margin covers
// the rounding of that product, so a quotient within it of the largest real counts as beyond
// (its value is the largest real all the same). A quotient that SurelyWithin passes lies far
// below it, so the test of the operands is needed only on the slow way.
inline real BoundedQuotient(real n, real d, bool& beyond) {
  return real::QuotientOrLimit(n, d, &beyond);
}

inline real real::QuotientOrLimit(real n, real d, bool* beyond) {
  const double q = n.value_ / d.value_;
  const detail::HalfUnitUp up = detail::AddHalfUnit(q);
  if (detail::SurelyWithin(up)) [[likely]]
    return real(Exact{}, up.Cut);
  return QuotientOutside(q, n.value_, d.value_, beyond);
}

// {BoundedQuotient(n1, d1), BoundedQuotient(n2, d2)}, in two lanes.
inline RealPair BoundedQuotientPair(real n1, real d1, real n2, real d2) {
  const detail::Lanes q = detail::Lanes{n1.value_, n2.value_} / detail::Lanes{d1.value_, d2.value_};
  detail::LaneBits bad = {0, 0};
  const detail::Lanes cut = detail::RoundLanesChecked(q, bad);
  if (!detail::AnyWordMarked(bad)) [[likely]]
    return {real(real::Exact{}, cut[0]), real(real::Exact{}, cut[1])};
  return {BoundedQuotient(n1, d1), BoundedQuotient(n2, d2)};
}

// a + b for two reals of 0 or more, as BoundedSum, without a branch on the result lying
// halfway between two reals.
// NOTE: for sums of like size (the two squares of a distance), which are exact in double and
// land halfway a good part of the time: the exact error term (a fast two-sum on the larger and
// the smaller) tells an exact tie, which goes to even, from a rounded one, which alone takes the
// slow way, so the branch is as good as never taken.
inline real BoundedSumOfNonNegatives(real a, real b, bool& beyond) {
  const double larger = a.value_ > b.value_ ? a.value_ : b.value_;
  const double smaller = a.value_ > b.value_ ? b.value_ : a.value_;
  const double s = larger + smaller;
  const double error = smaller - (s - larger);
  const detail::HalfUnitUp even = detail::RoundTiesToEven(s);
  const bool rounded = error != 0.0;
  if (detail::SurelyInRange(even.Bits) &
      !(detail::IsMidpoint(even.Bits) & rounded)) [[likely]]
    return real(real::Exact{}, even.Cut);
  return real::OutsideOrLimit<detail::MidpointOfSum>(s, &beyond, a.value_, b.value_);
}

// a - b where the caller knows the difference to be exact in double and within the range:
// a and b each 0 or of a magnitude in one span of 2^12 binades within the range (so their
// difference has at most 53 significant bits and lies far from the range's ends), as positions
// on and near the screen are. The nearest real, ties to even, with no test at all.
inline real ExactDifference(real a, real b) noexcept {
  return real(real::Exact{}, detail::RoundTiesToEven(a.value_ - b.value_).Cut);
}

// The same, for a caller that needs only the value.
inline real BoundedSum(real a, real b) {
  const double s = a.value_ + b.value_;
  return real::RoundedOrLimit<detail::MidpointOfSum>(s, nullptr, a.value_, b.value_);
}

inline real BoundedDifference(real a, real b) {
  const double s = a.value_ - b.value_;
  return real::RoundedOrLimit<detail::MidpointOfDifference>(s, nullptr, a.value_, b.value_);
}

inline real BoundedProduct(real a, real b) {
  const double p = a.value_ * b.value_;
  return real::RoundedOrLimit<detail::MidpointOfProduct>(p, nullptr, a.value_, b.value_);
}

inline real BoundedQuotient(real n, real d) { return real::QuotientOrLimit(n, d, nullptr); }

// Sine, cosine and arctangent in radians: the library's double result rounded to a real.
// NOTE: the cosine of a magnitude up to pi and every arctangent are worked out by the kernels of
// real/trig_kernels.h, which are cheaper than the library's and close enough to round to the very
// real the library's result rounds to; where a kernel's value lies near the middle between two
// reals, the library's result decides.
inline real Sin(real x) { return real(real::Exact{}, detail::RoundToReal(std::sin(x.value_))); }

inline real Cos(real x) {
  const double magnitude = std::fabs(x.value_);
  if (magnitude <= detail::kCosKernelLimit) [[likely]] {
    // NOTE: the cosine of such a real lies from about 2^-41 to 1 in magnitude: no test of the
    // range.
    const detail::HalfUnitUp up = detail::AddHalfUnit(detail::CosOfSmall(magnitude));
    if (!detail::NearRealMidpoint(up.Bits - detail::kHalfDropped)) [[likely]]
      return real(real::Exact{}, up.Cut);
  }
  return real(real::Exact{}, detail::RoundToReal(std::cos(x.value_)));
}

// NOTE: the arctangent of a real is 0, or of a magnitude from the smallest real (where it is the
// real itself) to pi / 2, so its rounding needs no test of the range.
inline real ArcTan(real x) {
  const double p = std::copysign(detail::ArcTanOfNonNegative(std::fabs(x.value_)), x.value_);
  const detail::HalfUnitUp up = detail::AddHalfUnit(p);
  if (!detail::NearRealMidpoint(up.Bits - detail::kHalfDropped)) [[likely]]
    return real(real::Exact{}, up.Cut);
  return real::RoundedWithinRange<detail::TieToEven>(std::atan(x.value_));
}

namespace detail {

// {ArcTan(a), ArcTan(b)} and {Cos(a), Cos(b)}, one by one: the way of ArcTanPair and CosPair
// where a lane lies near the middle between two reals, or beyond the cosine's kernel. Each lane
// is the very real the pair gives where it does not: the kernel on one double is the one on two
// lanes, operation for operation.
// NOTE: out of line, where inlined the one-lane kernels would read the kernels' constants that
// the lanes read: the web build's compiler then keeps each of them for the rare way, stored on
// its stack at every pair a loop measures.
[[gnu::cold, gnu::noinline]] RealPair ArcTanEach(real a, real b);
[[gnu::cold, gnu::noinline]] RealPair CosEach(real a, real b);

}  // namespace detail

// {ArcTan(a), ArcTan(b)}, in two lanes.
inline RealPair ArcTanPair(real a, real b) {
  const detail::Lanes x{a.value_, b.value_};
  const detail::LaneBits sign =
      reinterpret_cast<detail::LaneBits>(x) & detail::LaneConstant().SignBit;
  const detail::Lanes magnitude =
      reinterpret_cast<detail::Lanes>(reinterpret_cast<detail::LaneBits>(x) ^ sign);
  const detail::Lanes p = reinterpret_cast<detail::Lanes>(
      reinterpret_cast<detail::LaneBits>(detail::ArcTanOfNonNegative(magnitude)) | sign);
  const detail::RoundedLanes rounded = detail::RoundLanes(p);
  if (rounded.EitherNearMidpoint()) [[unlikely]]
    return detail::ArcTanEach(a, b);
  return {real(real::Exact{}, rounded.Cut[0]), real(real::Exact{}, rounded.Cut[1])};
}

// {Cos(a), Cos(b)}, in two lanes.
inline RealPair CosPair(real a, real b) {
  const detail::Lanes magnitude{std::fabs(a.value_), std::fabs(b.value_)};
  const detail::RoundedLanes rounded = detail::RoundLanes(detail::CosOfSmall(magnitude));
  const bool beyondFirst = !(magnitude[0] <= detail::kCosKernelLimit);
  const bool beyondSecond = !(magnitude[1] <= detail::kCosKernelLimit);
  if (rounded.EitherNearMidpoint() | beyondFirst | beyondSecond) [[unlikely]]
    return detail::CosEach(a, b);
  return {real(real::Exact{}, rounded.Cut[0]), real(real::Exact{}, rounded.Cut[1])};
}

inline real Abs(real x) noexcept { return real(real::Exact{}, std::fabs(x.value_)); }

// pi rounded to a real: 3.1415926535883...
inline real Pi() {
  // NOTE: the double nearest pi is not a 40-bit midpoint, so rounding it once more is exact.
  return real(real::Exact{}, detail::RoundToReal(3.141592653589793));
}

// Nearest 32-bit integer, halves away from zero; 207 for a magnitude of 2^31 or more.
// NOTE: x + 0.5 is exact for every real below 2^31 that could round across an integer, so the
// truncating conversion after it rounds correctly.
inline std::int32_t Round(real x) {
  const double d = x.ToDouble();
  if (!(std::fabs(d) < 2147483647.5)) [[unlikely]]
    detail::InvalidOperation();
  return static_cast<std::int32_t>(d + std::copysign(0.5, d));
}

// Towards zero; 207 for a magnitude of 2^31 or more.
inline std::int32_t Trunc(real x) {
  const double d = x.ToDouble();
  if (!(std::fabs(d) < 2147483648.0)) [[unlikely]]
    detail::InvalidOperation();
  return static_cast<std::int32_t>(d);
}

// Text to real: leading blanks (spaces, tabs) skipped, then an optional sign, digits with an
// optional decimal point, and an optional exponent introduced by E or e. ErrorPosition is 0 when
// the whole text is a valid number, else the 1-based position of the first bad character, or the
// position just past the text when it ends too early (an empty text, "1E") or its value lies
// beyond the range of a real; Value is then 0. The value is the real nearest to the exact
// decimal; one below the smallest real is 0. OutOfRange tells a valid number beyond the range.
struct ParsedReal {
  real Value;
  int ErrorPosition = 0;
  bool OutOfRange = false;
};
ParsedReal ParseReal(std::string_view text);

// Fixed point: the value rounded to `decimals` digits after the point, right-aligned in `width`
// characters and longer when needed; exact halves round away from zero, and a negative value
// keeps its "-" when it rounds to zero. Width and decimals count from 0 to 255.
// FormatFixed(1234.567, 2, 2) == "1234.57", FormatFixed(-0.001, 2, 2) == "-0.00".
std::string FormatFixed(real value, int width, int decimals);

// The 17-character scientific form: sign blank or "-", one digit, ".", ten digits, "E", the
// exponent's sign and two digits; 11 significant digits, the 12th deciding.
// FormatScientific(0) == " 0.0000000000E+00", FormatScientific(-250) == "-2.5000000000E+02".
std::string FormatScientific(real value);

}  // namespace platform
