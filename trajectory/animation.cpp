// The animated flight: on every pass the wall clock gives the time since launch, the projectile's
// position at that time is plotted as one white pixel, and a status line shows t, x and y, until
// the flight time has passed.
#include <cmath>
#include <limits>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "trajectory/launch_parameters.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

constexpr std::uint16_t Black = 0;
constexpr std::uint16_t White = 15;
constexpr std::int16_t ScreenWidth = 640;
constexpr std::int16_t ScreenHeight = 350;

// Hundredths from one clock reading to the next, counting a pass through midnight as the
// clock's wrap back to 0.
std::int64_t HundredthsBetween(std::int32_t earlier, std::int32_t later) {
  std::int64_t step = static_cast<std::int64_t>(later) - earlier;
  if (step < 0) step += HundredthsPerDay;
  return step;
}

// The flight length in hundredths of a second, TimeOfFlight x 100 rounded. A flight the clock's
// 32-bit count cannot hold (2^31 hundredths or more, some 248 days) lasts the longest it can
// count; one as long the other way, the shortest (it ends after one pass, as every flight of
// negative length does).
std::int32_t FlightHundredths(real velocity, real angle) {
  constexpr std::int32_t Longest = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t Shortest = std::numeric_limits<std::int32_t>::min();
  const real seconds = (2 * velocity * SinDeg(angle)) / LaunchParameters.Gravity;
  // NOTE: the product is taken only where it stays far inside the range of a real, and rounded
  // only where Round can (below 2^31 - 0.5 in magnitude), so neither can stop the program.
  if (platform::Abs(seconds) < real(1e30)) {
    const real hundredths = seconds * 100;
    if (std::fabs(hundredths.ToDouble()) < 2147483647.5) return platform::Round(hundredths);
  }
  return seconds < real(0) ? Shortest : Longest;
}

}  // namespace

void ReadClock() {
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  platform::GetTime(hour, minute, second, hundredths);
  ClockHundredths = static_cast<std::int32_t>(hour) * 360000 +
                    static_cast<std::int32_t>(minute) * 6000 +
                    static_cast<std::int32_t>(second) * 100 + static_cast<std::int32_t>(hundredths);
}

void ViewProjectile(real velocity, real angle) {
  platform::RoutineName routine("ViewProjectile");
  platform::SetFillStyle(platform::SolidFill, Black);  // also the status bar's fill
  platform::ClearViewPort();

  const real vx = CosDeg(angle) * velocity;
  const real vy = SinDeg(angle) * velocity;
  const std::int32_t flightHundredths = FlightHundredths(velocity, angle);

  ReadClock();
  // NOTE: the time since launch is summed from reading to reading rather than taken as the
  // difference to the start reading, so a flight that runs across midnight still ends.
  std::int32_t previousReading = ClockHundredths;
  std::int64_t elapsed = 0;

  platform::SetColor(White);
  platform::SetTextStyle(platform::DefaultFont, platform::HorizDir, 1);

  std::int16_t x = 0;
  std::int16_t y = 0;
  for (;;) {
    const real t = real(elapsed) / 100;

    // A position that cannot be represented on the screen is not plotted; the status line
    // then keeps the last position that could.
    std::int16_t nextX = x;
    std::int16_t nextY = y;
    const bool positionKnown = platform::CanWorkOut([&] {
      nextX = static_cast<std::int16_t>(platform::Round(PositionX(vx, t)));
      nextY = static_cast<std::int16_t>(platform::Round(PositionY(vy, t)));
    });
    if (positionKnown) {
      x = nextX;
      y = nextY;
      std::int16_t px = 0;
      std::int16_t py = 0;
      const bool onScreen = platform::CanWorkOut([&] {
        px = static_cast<std::int16_t>(
            platform::Round((real(ScreenWidth) / LaunchParameters.MaxX) * real(x)));
        py = static_cast<std::int16_t>(platform::Round(
            real(ScreenHeight) - real(y) * (real(ScreenHeight) / LaunchParameters.MaxY)));
      });
      if (onScreen) platform::PutPixel(px, py, White);
    }

    ReadClock();
    elapsed += HundredthsBetween(previousReading, ClockHundredths);
    previousReading = ClockHundredths;

    platform::Bar(0, 0, 160, 20);
    platform::OutTextXY(0, 0, FormatReal(t) + "  " + FormatReal(real(x)) + "  " + FormatReal(real(y)));

    if (elapsed > flightHundredths) break;
  }
  platform::ClearViewPort();
}

}  // namespace trajectory
