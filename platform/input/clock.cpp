// The clock: local time of day, and Delay. A test may put a manual clock in place of the
// system's: GetTime reads it and Delay moves it on instead of sleeping.
#include <time.h>

#include <atomic>

#include "platform/input.h"
#include "platform/input/input.h"
#include "platform/core/display_calls.h"
#include "platform/core/stop.h"
#include "platform/input/internal.h"
#include "platform/input/speed.h"

namespace platform {
namespace {

constexpr std::uint64_t MillisecondsPerDay = 24ull * 60 * 60 * 1000;

std::atomic<bool> manual{false};
std::atomic<std::uint64_t> manualMilliseconds{0};

}  // namespace

void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths) {
  // NOTE: a clock read is a poll too: animation loops read the clock between whole frames.
  core::ExitIfRequested();
  display::PollDisplay();
  input::RunPollHook();
  input::NoteClockRead();
  input::NoteOwnTime();
  if (manual) {
    std::uint64_t ms = manualMilliseconds % MillisecondsPerDay;
    hour = static_cast<std::uint16_t>(ms / 3600000);
    minute = static_cast<std::uint16_t>(ms / 60000 % 60);
    second = static_cast<std::uint16_t>(ms / 1000 % 60);
    hundredths = static_cast<std::uint16_t>(ms % 1000 / 10);
    return;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  hour = static_cast<std::uint16_t>(local.tm_hour);
  minute = static_cast<std::uint16_t>(local.tm_min);
  // NOTE: a leap second shows as second 59 held, not as 60.
  second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  hundredths = static_cast<std::uint16_t>(now.tv_nsec / 10000000);
}

void Delay(unsigned milliseconds) {
  input::RunPollHook();
  input::NoteOwnTime();
  if (manual) {
    manualMilliseconds += milliseconds;
    return;
  }
  // NOTE: both displays pause by sleeping, the window keeping the screen on show meanwhile, so
  // the pause goes to the display whether or not a screen is open.
  display::PauseDisplay(milliseconds);
  core::ExitIfRequested();
}

namespace input {

void UseManualClock(std::uint64_t millisecondsSinceMidnight) {
  manualMilliseconds = millisecondsSinceMidnight;
  manual = true;
}

void UseSystemClock() { manual = false; }

bool ManualClockInUse() { return manual; }

void AdvanceManualClock(std::uint64_t milliseconds) { manualMilliseconds += milliseconds; }

std::uint64_t ManualClockMilliseconds() { return manualMilliseconds; }

}  // namespace input
}  // namespace platform
