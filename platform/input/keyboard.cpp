// KeyPressed and ReadKey: the keyboard's side of the one key queue.
#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/display/display.h"
#include "platform/graphics/internal.h"
#include "platform/input/input.h"

namespace platform {
namespace {

// Everything a poll of the keyboard does before it looks at the queue.
void PollKeyboard() {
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
    // NOTE: the generation is taken before the queue is looked at, so a key that comes in
    // between ends the wait at once.
    const std::uint64_t seen = detail::InputGeneration();
    PollKeyboard();
    if (auto key = detail::TakeKey()) return *key;
    if (!detail::HasPollHook()) detail::WaitForInputAfter(seen);
  }
}

}  // namespace platform
