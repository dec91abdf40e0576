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
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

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

// Range check of a value already rounded to 40 bits.
inline double Checked(std::uint64_t bits) {
  // The magnitude's bits (sign shifted out) lie in one unsigned interval exactly when the
  // exponent does.
  constexpr std::uint64_t kLowest = std::uint64_t{kLowestExponent} << 53;
  constexpr std::uint64_t kSpan = std::uint64_t{kExponentSpan + 1} << 53;
  if ((bits << 1) - kLowest < kSpan) [[likely]]
    return std::bit_cast<double>(bits);
  return OutOfRange(bits);
}

// The nearest real to p, when p is a correctly rounded double that is not a 40-bit midpoint or
// whose error does not matter (the library's sine, cosine and arctangent).
inline double RoundToReal(double p) { return Checked(RoundBits(std::bit_cast<std::uint64_t>(p))); }

// p lies exactly halfway between two 40-bit values and error is the exact remainder of the
// operation that gave p (or anything of its sign): the bits of the nearer value, unchecked.
std::uint64_t RoundHalfwayBits(double p, double error) noexcept;
// The same, range-checked: the nearest real.
[[gnu::cold]] double ResolveMidpoint(double p, double error);

// Correction of a midpoint for each operation, from its exact error term.
[[gnu::cold]] double MidpointOfSum(double s, double a, double b);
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
  friend real Abs(real x) noexcept;
  friend real Pi();

 private:
  struct Exact {};
  // value is already a real (rounded and in range); no check.
  constexpr real(Exact, double value) noexcept : value_(value) {}

  // A correctly rounded double result p of one operation, to the nearest real; Midpoint corrects
  // p when it lies halfway between two reals.
  // NOTE: with the midpoints set aside, adding half a unit and cutting the dropped bits rounds
  // to nearest; the sum also shows the midpoint, as dropped bits that have become all zero.
  template <typename Midpoint>
  static real Rounded(double p, Midpoint midpoint) {
    const std::uint64_t halfUp = std::bit_cast<std::uint64_t>(p) + detail::kHalfDropped;
    if ((halfUp & detail::kDroppedBits) == 0) [[unlikely]]
      return real(Exact{}, midpoint());
    return real(Exact{}, detail::Checked(halfUp & ~detail::kDroppedBits));
  }

  double value_ = 0.0;
};

inline real operator+(real a, real b) {
  const double s = a.value_ + b.value_;
  return real::Rounded(s, [=] { return detail::MidpointOfSum(s, a.value_, b.value_); });
}

inline real operator-(real a, real b) {
  const double s = a.value_ - b.value_;
  return real::Rounded(s, [=] { return detail::MidpointOfSum(s, a.value_, -b.value_); });
}

inline real operator*(real a, real b) {
  const double p = a.value_ * b.value_;
  return real::Rounded(p, [=] { return detail::MidpointOfProduct(p, a.value_, b.value_); });
}

inline real operator/(real a, real b) {
  if (b.value_ == 0.0) [[unlikely]]
    detail::DivisionByZero();
  const double q = a.value_ / b.value_;
  return real::Rounded(q, [=] { return detail::MidpointOfQuotient(q, a.value_, b.value_); });
}

// NOTE: 0 - x rather than -x, so that the negation of 0 stays +0 (a real has no signed zero).
inline real real::operator-() const noexcept { return real(Exact{}, 0.0 - value_); }

inline real Sqr(real x) { return x * x; }

inline real Sqrt(real x) {  // 207 for x < 0
  if (x.value_ < 0.0) [[unlikely]]
    detail::InvalidOperation();
  const double s = std::sqrt(x.value_);
  return real::Rounded(s, [=] { return detail::MidpointOfRoot(s, x.value_); });
}

// Sine, cosine and arctangent in radians: the library's double result rounded to a real.
inline real Sin(real x) { return real(real::Exact{}, detail::RoundToReal(std::sin(x.value_))); }
inline real Cos(real x) { return real(real::Exact{}, detail::RoundToReal(std::cos(x.value_))); }
inline real ArcTan(real x) {
  return real(real::Exact{}, detail::RoundToReal(std::atan(x.value_)));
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
