// KeyPressed and ReadKey: the keyboard's side of the one key queue.
#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/display/display.h"
#include "platform/graphics/internal.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime_internal.h"

namespace platform {
namespace {

// Everything a poll of the keyboard does before it looks at the queue.
void PollKeyboard() {
  detail::ExitIfRequested();
  display::CurrentDisplay().Poll();
  detail::RunPollHook();
  detail::PumpConsoleKeys();
}

}  // namespace

bool KeyPressed() {
  PollKeyboard();
  if (detail::KeyWaiting()) return true;
  input::IdlePoll(detail::DrawingCounter());
  detail::PumpConsoleKeys();
  return detail::KeyWaiting();
}

char ReadKey() {
  for (;;) {
    PollKeyboard();
    if (auto key = detail::TakeKey()) return *key;
    // NOTE: the same idle wait as a loop of KeyPressed: a key that came since the last poll ends
    // it at once, and the window's request for a frame is still answered while it settles.
    input::IdlePoll(detail::DrawingCounter());
  }
}

}  // namespace platform
