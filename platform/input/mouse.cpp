// The mouse as the programs see it: button bits and the position in 8 x 8 cells, changed under
// the program by the display, as a mouse driver's callback would change them; a press is kept
// until the program has read the buttons once.
#include <atomic>
#include <chrono>

#include "platform/input.h"
#include "platform/core/display_calls.h"
#include "platform/input/input.h"
#include "platform/core/stop.h"
#include "platform/input/internal.h"
#include "platform/input/speed.h"

namespace platform {
namespace {

std::atomic<std::uint16_t> buttons{0};
// Buttons pressed since the last MouseButtons: a click shorter than a poll still counts once.
// NOTE: only a recent press counts, so that a click made while the program was busy elsewhere
// (a dialog, the animation) does not start a command long after.
std::atomic<std::uint16_t> pressed{0};
std::atomic<std::int64_t> pressedAt{0};
constexpr std::int64_t LatchMilliseconds = 250;

std::int64_t Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
std::atomic<std::int16_t> column{0};
std::atomic<std::int16_t> row{0};

// Everything a poll of the mouse does before the state is read.
void PollMouse() {
  input::PaceStep(display::DrawingOperations);
  core::ExitIfRequested();
  display::PollDisplay();
  input::RunPollHook();
  input::IdlePoll(display::DrawingOperations);
}

}  // namespace

namespace input {
void SetMouseState(std::uint16_t newButtons, std::int16_t newColumn, std::int16_t newRow) {
  const std::uint16_t before = buttons.exchange(newButtons);
  const auto newlyPressed = static_cast<std::uint16_t>(newButtons & ~before);
  if (newlyPressed != 0) {
    pressedAt.store(Now());
    pressed.fetch_or(newlyPressed);
  }
  bool changed = before != newButtons;
  changed = column.exchange(newColumn) != newColumn || changed;
  changed = row.exchange(newRow) != newRow || changed;
  if (changed) NotifyInput();
}
}  // namespace input

// NOTE: the display tracks the mouse from the moment it shows the screen; starting the tracking
// only brings the state up to date.
void InitEvents() { display::PollDisplay(); }

void HideMouse() { display::HidePointer(); }

std::uint16_t MouseButtons() {
  PollMouse();
  std::uint16_t latched = pressed.exchange(0);
  if (Now() - pressedAt.load() > LatchMilliseconds) latched = 0;
  return static_cast<std::uint16_t>(buttons.load() | latched);
}

MouseCell MouseWhere() {
  PollMouse();
  MouseCell cell;
  cell.X = column.load();
  cell.Y = row.load();
  return cell;
}

namespace input {
void ResetMouse() {
  buttons = 0;
  pressed = 0;
  column = 0;
  row = 0;
}
}  // namespace input

}  // namespace platform
