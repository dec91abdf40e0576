// The calls of display_calls.h, each to the display chosen.
#include "platform/core/display_calls.h"

#include "platform/core/display.h"

namespace platform::display {

// Forwards each call unchanged to the backend that CurrentDisplay returns. The lookup is repeated
// on every call and no reference is kept here, so a display set with OverrideDisplay receives the
// very next call, and callers need no set-up of their own beforehand. Results and the whyNot
// reason come straight from the backend.
bool ShowOnDisplay(Screen& screen, const std::string& title, std::string& whyNot) {
  return CurrentDisplay().Show(screen, title, whyNot);
}
void CloseDisplay() { CurrentDisplay().Close(); }
bool KeepShowingAtEnd(const std::string& title, int exitCode) {
  return CurrentDisplay().KeepShowingAtEnd(title, exitCode);
}
void EndDisplay(int exitCode) { CurrentDisplay().End(exitCode); }
void PollDisplay() { CurrentDisplay().Poll(); }
void PauseDisplay(unsigned milliseconds) { CurrentDisplay().Pause(milliseconds); }
void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) {
  CurrentDisplay().WaitForInput(arrived, deadline);
}
void WakeDisplay() { CurrentDisplay().Wake(); }
void HidePointer() { CurrentDisplay().HidePointer(); }
bool StandardInputIsKeys() { return CurrentDisplay().StandardInputIsKeys(); }
bool HasProcessConsole() { return CurrentDisplay().HasProcessConsole(); }

}  // namespace platform::display
