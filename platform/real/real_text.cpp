// Conversions between reals and text: text to real, fixed-point text and the 17-character
// scientific form. Every conversion works on the exact value: decimal text is rounded once to the
// nearest real, and a real's exact decimal expansion decides how its text is rounded.
#include "platform/real.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/real/decimal_text.h"

namespace platform {
namespace {

// Every real has at most 167 binary digits after the point (2^-128 times 2^-39), so it has at
// most 167 decimal digits after the point and well under 200 significant digits: these
// precisions print its exact value.
constexpr int kExactFractionDigits = 170;
constexpr int kExactSignificantDigits = 200;
constexpr int kMaxTextLength = 255;  // the longest string of the system

// A positive decimal value as 0.Digits x 10^Exponent; Digits without leading or trailing zeros,
// empty for zero.
struct Decimal {
  std::string Digits;
  long Exponent = 0;
};

// Orders two positive decimals by value: <0, 0 or >0.
int Compare(const Decimal& a, const Decimal& b) {
  if (a.Exponent != b.Exponent) return a.Exponent < b.Exponent ? -1 : 1;
  const int byDigits = a.Digits.compare(b.Digits);  // a prefix is the smaller value
  return (byDigits > 0) - (byDigits < 0);
}

void Normalise(Decimal& decimal) {
  const auto first = decimal.Digits.find_first_not_of('0');
  if (first == std::string::npos) {
    decimal = Decimal{};
    return;
  }
  decimal.Digits.erase(0, first);
  decimal.Exponent -= static_cast<long>(first);
  decimal.Digits.erase(decimal.Digits.find_last_not_of('0') + 1);
}

// The exact value of a positive double as a decimal.
Decimal ExactDecimal(double value) {
  // text is "D.DDD...e+XX"
  const std::string text = detail::ScientificDigits(value, kExactSignificantDigits);
  const auto exponentMark = text.find('e');
  Decimal decimal;
  decimal.Digits.assign(1, text[0]);
  decimal.Digits.append(text, 2, exponentMark - 2);
  int exponent = 0;
  const char* exponentText = text.data() + exponentMark + 1;
  if (*exponentText == '+') ++exponentText;
  std::from_chars(exponentText, text.data() + text.size(), exponent);
  decimal.Exponent = exponent + 1;
  Normalise(decimal);
  return decimal;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ParsedReal Rejected(std::size_t index) { return ParsedReal{real(), static_cast<int>(index) + 1}; }

ParsedReal OutOfRange(std::size_t length) {
  return ParsedReal{real(), static_cast<int>(length) + 1, true};
}

// Adds one unit in the last place of a string of decimal digits; true when it carried out of the
// first digit (the digits are then all '0' and the caller prepends the 1).
bool Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

}  // namespace

ParsedReal ParseReal(std::string_view text) {
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;

  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t magnitudeStart = i;
  Decimal decimal;
  long integerDigits = 0;
  while (i < length && IsDigit(text[i])) {
    decimal.Digits += text[i++];
    ++integerDigits;
  }
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && IsDigit(text[i])) decimal.Digits += text[i++];
  }
  if (decimal.Digits.empty()) return Rejected(i);  // no digit: "", ".", "-", "e5"

  long exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i == length || !IsDigit(text[i])) return Rejected(i);
    // NOTE: saturated well beyond any real's exponent, so that a long exponent cannot overflow.
    while (i < length && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i++] - '0'), 100000L);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != length) return Rejected(i);

  decimal.Exponent = integerDigits + exponent;
  Normalise(decimal);
  if (decimal.Digits.empty()) return ParsedReal{};
  // Every real lies in [10^-39, 10^39): beyond these bounds the answer is known without
  // conversion (and the double conversion is kept far from its own limits).
  if (decimal.Exponent > 40) return OutOfRange(length);
  if (decimal.Exponent < -50) return ParsedReal{};

  const double nearest = detail::NearestDouble(text.substr(magnitudeStart));
  std::uint64_t bits = detail::BitsOf(nearest);
  if (detail::IsMidpoint(bits)) {
    // The double lies halfway between two reals: the exact decimal decides which is nearer.
    const int side = Compare(decimal, ExactDecimal(nearest));
    bits = detail::RoundHalfwayBits(nearest, side);
  } else {
    bits = detail::RoundBits(bits);
  }
  const std::uint32_t biasedExponent = static_cast<std::uint32_t>(bits >> 52) & 0x7FF;
  if (biasedExponent < detail::kLowestExponent) return ParsedReal{};  // too small: 0
  if (biasedExponent - detail::kLowestExponent > detail::kExponentSpan) return OutOfRange(length);
  const double value = detail::DoubleOf(bits);
  return ParsedReal{real(negative ? -value : value), 0};
}

std::string FormatFixed(real value, int width, int decimals) {
  // NOTE: the text is a string of the system, so neither the field nor the decimals grow it
  // beyond 255 characters; the digits themselves are never cut.
  decimals = std::clamp(decimals, 0, kMaxTextLength);
  width = std::clamp(width, 0, kMaxTextLength);
  const double magnitude = std::fabs(value.ToDouble());

  const std::string exact = detail::FixedDigits(magnitude, kExactFractionDigits);
  const auto point = exact.find('.');
  std::string integerPart = exact.substr(0, point);
  std::string fraction = exact.substr(point + 1);

  if (decimals < kExactFractionDigits) {
    // Exact ties, like every digit from 5 up, round away from zero.
    const bool roundUp = fraction[decimals] >= '5';
    fraction.resize(decimals);
    if (roundUp && Increment(fraction) && Increment(integerPart)) integerPart.insert(0, 1, '1');
  } else {
    fraction.resize(decimals, '0');
  }

  std::string text;
  if (value < real(0)) text += '-';
  text += integerPart;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FormatScientific(real value) {
  const double magnitude = std::fabs(value.ToDouble());
  if (magnitude == 0.0) return " 0.0000000000E+00";

  Decimal decimal = ExactDecimal(magnitude);  // 0.Digits x 10^Exponent
  long exponent = decimal.Exponent - 1;       // for the form D.DDDDDDDDDD
  std::string digits = decimal.Digits;
  digits.resize(12, '0');
  const bool roundUp = digits[11] >= '5';
  digits.resize(11);
  if (roundUp && Increment(digits)) {
    digits.insert(0, 1, '1');  // 9.99999999995 becomes 10.0000000000: one digit to the exponent
    digits.resize(11);
    ++exponent;
  }

  std::string text;
  text += value < real(0) ? '-' : ' ';
  text += digits[0];
  text += '.';
  text.append(digits, 1, 10);
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const long shown = exponent < 0 ? -exponent : exponent;
  if (shown < 10) text += '0';
  text += std::to_string(shown);
  return text;
}

}  // namespace platform
