// The hooks for tests that drive the platform in-process.
#include "platform/core/stop.h"
#include "platform/testing.h"

#include "platform/console.h"
#include "platform/console/console.h"
#include "platform/console/text_screen.h"
#include "platform/core/display.h"
#include "platform/graphics/seams.h"
#include "platform/input/input.h"
#include "platform/input/speed.h"
#include "platform/runtime.h"

namespace platform::testing {

// Puts the platform's input, console, graphics and display modules into a known state and scripts
// them, mostly by forwarding each hook to the module that owns the state. A test resets first and
// then sets up its clock, keys, mouse or display, because ResetPlatform puts those choices back to
// their defaults. Times cross this layer in hundredths of a second, while the input module counts
// milliseconds, so the clock hooks convert by ten in both directions.
void ResetPlatform() {
  input::ResetInput();
  input::ResetMouse();
  input::UseSystemClock();
  input::SetSpeed(input::FullSpeed);
  RandSeed() = 0;
  input::UseCapturedConsole({});
  console::CaptureConsoleOutput(true);
  console::ResetTextFiles();
  graphics::ResetGraphicsForTesting();
  console::ResetConsoleScreens();
  display::OverrideDisplay(&display::OffscreenDisplay());
}

void UseTextScreen() {
  console::UseConsole(ConsoleKind::TextScreen);
  console::StartConsole();
}

void UseWindowLikeDisplay() { display::OverrideDisplay(&display::WindowLikeOffscreenDisplay()); }

std::string TextScreenRow(int row) { return console::ConsoleTextScreen().RowText(row); }
int TextScreenCursorColumn() { return console::ConsoleTextScreen().CursorColumn(); }
int TextScreenCursorRow() { return console::ConsoleTextScreen().CursorRow(); }
bool TextScreenShown() { return console::TextScreenShown(); }
std::string ShownTitle() { return display::OffscreenShownTitle(); }

void SetConsoleInput(std::string text) { input::UseCapturedConsole(std::move(text)); }

std::string TakeConsoleOutput() { return console::TakeCapturedOutput(); }

std::string TakeErrorOutput() { return console::TakeCapturedErrors(); }

void PushKeys(std::string_view keys) { input::PushKeys(keys); }

void SetMouse(std::uint16_t buttons, std::int16_t column, std::int16_t row) {
  input::SetMouseState(buttons, column, row);
}

void UseManualClock(std::uint32_t hundredthsSinceMidnight) {
  // Widened before the multiplication, since a 32-bit product would wrap above 429,496,729
  // hundredths.
  input::UseManualClock(static_cast<std::uint64_t>(hundredthsSinceMidnight) * 10);
}

void AdvanceClock(std::uint32_t hundredths) {
  input::AdvanceManualClock(static_cast<std::uint64_t>(hundredths) * 10);
}

std::uint32_t ManualClock() {
  // The division drops a part hundredth: 35,999,955 ms reads as 3,599,995.
  return static_cast<std::uint32_t>(input::ManualClockMilliseconds() / 10);
}

void SetPollHook(std::function<void()> hook) { input::SetPollHook(std::move(hook)); }

std::optional<StopSeen> RunToStop(const std::function<void()>& routine) {
  // Read before the routine runs, because a stop can leave another name in force; the catch block
  // puts this one back. Exceptions other than ProgramStop pass through to the caller.
  const char* const named = core::RoutineInForce();
  try {
    routine();
    return std::nullopt;
  } catch (const ProgramStop& stop) {
    LeaveRoutine(named);
    return StopSeen{stop.ExitCode, stop.Message};
  }
}

}  // namespace platform::testing
