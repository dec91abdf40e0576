// Decimal text of doubles by the C library. The programs never change the locale, so the
// decimal point is always '.'.
#include "platform/real/decimal_text.h"

#include <cstdio>
#include <cstdlib>

namespace platform::detail {
namespace {

std::string Printed(const char* format, double value, int fractionDigits) {
  const int length = std::snprintf(nullptr, 0, format, fractionDigits, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, fractionDigits, value);
  return text;
}

}  // namespace

std::string ScientificDigits(double value, int fractionDigits) {
  return Printed("%.*e", value, fractionDigits);
}

std::string FixedDigits(double value, int fractionDigits) {
  return Printed("%.*f", value, fractionDigits);
}

double NearestDouble(std::string_view decimal) {
  const std::string terminated(decimal);
  return std::strtod(terminated.c_str(), nullptr);
}

}  // namespace platform::detail
