// The mouse as the programs see it: button bits and the position in 8 x 8 cells, changed under
// the program by the display, as a mouse driver's callback would change them.
#include <atomic>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/display/display.h"
#include "platform/graphics_internal.h"
#include "platform/input.h"

namespace platform {
namespace {

std::atomic<std::uint16_t> buttons{0};
std::atomic<std::int16_t> column{0};
std::atomic<std::int16_t> row{0};

// Everything a poll of the mouse does before the state is read.
void PollMouse() {
  display::CurrentDisplay().Poll();
  detail::RunPollHook();
  input::IdlePoll(detail::DrawingCounter());
}

}  // namespace

namespace input {
void SetMouseState(std::uint16_t newButtons, std::int16_t newColumn, std::int16_t newRow) {
  bool changed = buttons.exchange(newButtons) != newButtons;
  changed = column.exchange(newColumn) != newColumn || changed;
  changed = row.exchange(newRow) != newRow || changed;
  if (changed) NotifyInput();
}
}  // namespace input

// NOTE: the display tracks the mouse from the moment it shows the screen; starting the tracking
// only brings the state up to date.
void InitEvents() { display::CurrentDisplay().Poll(); }

void HideMouse() { display::CurrentDisplay().HidePointer(); }

std::uint16_t MouseButtons() {
  PollMouse();
  return buttons.load();
}

MouseCell MouseWhere() {
  PollMouse();
  MouseCell cell;
  cell.X = column.load();
  cell.Y = row.load();
  return cell;
}

namespace detail {
void ResetMouse() {
  buttons = 0;
  column = 0;
  row = 0;
}
}  // namespace detail

}  // namespace platform
