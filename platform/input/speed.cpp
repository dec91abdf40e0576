// The machine's speed and the pacing of a program's steps.
#include "platform/input/speed.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>

#include "platform/core/display_calls.h"
#include "platform/input/input.h"
#include "platform/input/internal.h"

namespace platform::input {
namespace {

// Fastest first; a speed between two notches (set by BGI_SPEED) moves to the next one.
constexpr std::array<int, 6> kNotches = {FullSpeed, 1000, 300, 100, 60, 30};

// The program's thread's own.
int speed = FullSpeed;
std::uint64_t drawnAtLastPoll = 0;
bool ownTime = false;
double lastStepAt = 0;  // milliseconds, on the clock below

// Steps a second, full speed counting as the most.
double Pace(int stepsPerSecond) {
  return stepsPerSecond == FullSpeed ? std::numeric_limits<double>::infinity() : stepsPerSecond;
}

// Milliseconds on the clock the program sees: a test's manual clock, else the steady clock.
double NowMilliseconds() {
  if (ManualClockInUse()) return static_cast<double>(ManualClockMilliseconds());
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Wait(double milliseconds) {
  const auto whole = static_cast<unsigned>(milliseconds + 0.5);
  if (whole == 0) return;
  if (ManualClockInUse())
    AdvanceManualClock(whole);
  else
    display::PauseDisplay(whole);
}

}  // namespace

void SetSpeed(int stepsPerSecond) {
  speed = std::max(stepsPerSecond, FullSpeed);
  lastStepAt = NowMilliseconds();
}

int Speed() { return speed; }

void SlowDown() {
  for (int notch : kNotches)
    if (Pace(notch) < Pace(speed)) {
      SetSpeed(notch);
      return;
    }
}

void SpeedUp() {
  for (auto notch = kNotches.rbegin(); notch != kNotches.rend(); ++notch)
    if (Pace(*notch) > Pace(speed)) {
      SetSpeed(*notch);
      return;
    }
}

std::string SpeedText() {
  if (speed == FullSpeed) return {};
  return "speed: " + std::to_string(speed) + " steps a second";
}

void NoteOwnTime() { ownTime = true; }

void PaceStep(std::uint64_t drawingOperations) {
  if (speed == FullSpeed) return;
  const bool drew = drawingOperations != drawnAtLastPoll;
  drawnAtLastPoll = drawingOperations;
  const bool keptOwnTime = ownTime;
  ownTime = false;
  const double now = NowMilliseconds();
  if (!drew || keptOwnTime) {
    lastStepAt = now;
    return;
  }
  const double due = lastStepAt + 1000.0 / speed;
  if (now < due) Wait(due - now);
  lastStepAt = std::max(now, due);
}

}  // namespace platform::input
