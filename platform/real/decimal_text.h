// Exact decimal text of doubles and the nearest double to decimal text, through the C library's
// printf and strtod: both C libraries of our builds print every digit of a double's exact value
// and round decimal text correctly, where one C++ library lacks the floating-point to_chars and
// from_chars.
#pragma once

#include <string>
#include <string_view>

namespace platform::detail {

// The value as "D.DDD...e+XX" with this many digits after the point (exact for enough digits).
std::string ScientificDigits(double value, int fractionDigits);
// The value as "DDD.DDD..." with this many digits after the point.
std::string FixedDigits(double value, int fractionDigits);
// The double nearest to a decimal number ("12", "1.5", ".5", "3e-7"; no sign, no blanks).
double NearestDouble(std::string_view decimal);

}  // namespace platform::detail
