// The hooks for tests that drive the platform in-process.
#include "platform/testing.h"

#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/console/text_screen.h"
#include "platform/display/display.h"
#include "platform/graphics/internal.h"
#include "platform/input/input.h"
#include "platform/runtime.h"

namespace platform::testing {

void ResetPlatform() {
  detail::ResetInput();
  detail::ResetMouse();
  detail::UseSystemClock();
  RandSeed() = 0;
  detail::UseCapturedConsole({});
  detail::CaptureConsoleOutput(true);
  detail::ResetTextFiles();
  detail::ResetGraphicsForTesting();
  detail::ResetConsoleScreens();
  display::OverrideDisplay(&display::OffscreenDisplay());
}

void UseTextScreen() {
  detail::UseConsole(ConsoleKind::TextScreen);
  detail::StartConsole();
}

void UseWindowLikeDisplay() { display::OverrideDisplay(&display::WindowLikeOffscreenDisplay()); }

std::string TextScreenRow(int row) { return detail::ConsoleTextScreen().RowText(row); }
int TextScreenCursorColumn() { return detail::ConsoleTextScreen().CursorColumn(); }
int TextScreenCursorRow() { return detail::ConsoleTextScreen().CursorRow(); }
bool TextScreenShown() { return detail::TextScreenShown(); }
std::string ShownTitle() { return display::OffscreenShownTitle(); }

void SetConsoleInput(std::string text) { detail::UseCapturedConsole(std::move(text)); }

std::string TakeConsoleOutput() { return detail::TakeCapturedOutput(); }

std::string TakeErrorOutput() { return detail::TakeCapturedErrors(); }

void PushKeys(std::string_view keys) { input::PushKeys(keys); }

void SetMouse(std::uint16_t buttons, std::int16_t column, std::int16_t row) {
  input::SetMouseState(buttons, column, row);
}

void UseManualClock(std::uint32_t hundredthsSinceMidnight) {
  detail::UseManualClock(static_cast<std::uint64_t>(hundredthsSinceMidnight) * 10);
}

void AdvanceClock(std::uint32_t hundredths) {
  detail::AdvanceManualClock(static_cast<std::uint64_t>(hundredths) * 10);
}

std::uint32_t ManualClock() {
  return static_cast<std::uint32_t>(detail::ManualClockMilliseconds() / 10);
}

void SetPollHook(std::function<void()> hook) { detail::SetPollHook(std::move(hook)); }

std::optional<StopSeen> RunToStop(const std::function<void()>& routine) {
  try {
    routine();
    return std::nullopt;
  } catch (const ProgramStop& stop) {
    return StopSeen{stop.ExitCode, stop.Message};
  }
}

}  // namespace platform::testing
