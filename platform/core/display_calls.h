// The display chosen, as the rest of the platform calls it: the screen shown, polls, pauses and
// waits. Each call goes to the backend (display.h tells what each does there).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/screen.h"

namespace platform::display {

using WaitDeadline = std::optional<std::chrono::steady_clock::time_point>;

bool ShowOnDisplay(Screen& screen, const std::string& title, std::string& whyNot);
void CloseDisplay();
bool KeepShowingAtEnd(const std::string& title, int exitCode);
void EndDisplay(int exitCode);
void PollDisplay();
void PauseDisplay(unsigned milliseconds);
void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline);
// From any thread.
void WakeDisplay();
void HidePointer();
bool StandardInputIsKeys();
bool HasProcessConsole();

}  // namespace platform::display
