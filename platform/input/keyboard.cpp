// KeyPressed and ReadKey: the keyboard's side of the one key queue.
#include "platform/input.h"
#include "platform/core/display_calls.h"
#include "platform/input/input.h"
#include "platform/core/stop.h"
#include "platform/input/internal.h"
#include "platform/input/speed.h"

namespace platform {
namespace {

// Everything a poll of the keyboard does before it looks at the queue.
void PollKeyboard() {
  core::ExitIfRequested();
  display::PollDisplay();
  input::RunPollHook();
  input::PumpConsoleKeys();
}

}  // namespace

bool KeyPressed() {
  input::PaceStep(display::DrawingOperations);
  PollKeyboard();
  if (input::KeyWaiting()) return true;
  // NOTE: the console is looked at again only after a sleep: a poll that did not sleep follows
  // the look of PollKeyboard at once, and a key typed since is the next poll's.
  if (input::IdlePoll(display::DrawingOperations)) input::PumpConsoleKeys();
  return input::KeyWaiting();
}

char ReadKey() {
  for (;;) {
    PollKeyboard();
    if (auto key = input::TakeKey()) return *key;
    // NOTE: the same idle wait as a loop of KeyPressed: a key that came since the last poll ends
    // it at once, and the window's request for a frame is still answered while it settles.
    input::IdlePoll(display::DrawingOperations);
  }
}

}  // namespace platform
