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

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class real {
 public:
  constexpr real() noexcept = default;
  // Rounds to the nearest real; stops with 205 beyond the range, 207 for NaN.
  real(double value);
  template <std::integral Integer>
  real(Integer value) : real(static_cast<double>(value)) {}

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

 private:
  double value_ = 0.0;
};

real Sqr(real x);
real Sqrt(real x);    // 207 for x < 0
real Sin(real x);     // radians
real Cos(real x);     // radians
real ArcTan(real x);  // radians
real Abs(real x) noexcept;
real Pi();            // pi rounded to a real: 3.1415926535883...
// Nearest 32-bit integer, halves away from zero; 207 for a magnitude of 2^31 or more.
std::int32_t Round(real x);
// Towards zero; 207 for a magnitude of 2^31 or more.
std::int32_t Trunc(real x);

// Text to real: leading blanks skipped, then an optional sign, digits with an optional decimal
// point, and an optional exponent introduced by E or e. ErrorPosition is 0 when the whole text is
// a valid number, else the 1-based position of the first bad character (an empty text, or a
// value beyond the range of a real, give the position just past the text).
struct ParsedReal {
  real Value;
  int ErrorPosition = 0;
};
ParsedReal ParseReal(std::string_view text);

// Fixed point: the value rounded to `decimals` digits after the point, right-aligned in `width`
// characters and longer when needed. FormatFixed(1234.567, 2, 2) == "1234.57",
// FormatFixed(-0.001, 2, 2) == "-0.00".
std::string FormatFixed(real value, int width, int decimals);

// The 17-character scientific form: sign blank or "-", one digit, ".", ten digits, "E", the
// exponent's sign and two digits; 11 significant digits, the 12th deciding.
// FormatScientific(0) == " 0.0000000000E+00", FormatScientific(-250) == "-2.5000000000E+02".
std::string FormatScientific(real value);

}  // namespace platform
