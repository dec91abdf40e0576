// The random generator: a 32-bit linear congruential sequence and its seeding from the clock.
#include "platform/input.h"

namespace platform {
namespace {
std::uint32_t seed = 0;
}  // namespace

std::uint32_t& RandSeed() { return seed; }

// For n = 0 the sequence still moves on and the result is 0.
std::uint16_t Random(std::uint16_t n) {
  seed = seed * 134775813u + 1u;
  if (n == 0) return 0;
  return static_cast<std::uint16_t>((seed >> 16) % n);
}

void Randomize() {
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  GetTime(hour, minute, second, hundredths);
  std::uint32_t high = static_cast<std::uint32_t>(second) * 256 + hundredths;
  std::uint32_t low = static_cast<std::uint32_t>(hour) * 256 + minute;
  seed = (high << 16) | (low & 0xFFFFu);
}

}  // namespace platform
