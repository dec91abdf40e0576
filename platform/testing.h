// Hooks for tests that drive the platform in-process: a script of keys and console input, a
// clock they set, a mouse they move, and a reset between tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::testing {

// Back to the start state: no keys, no mouse, system clock, seed 0, no pending I/O failure,
// console input and output captured as below, graphics closed, off-screen display.
void ResetPlatform();

// Console input read from this text (then the end of the data) instead of the standard input;
// console output collected instead of written. TakeConsoleOutput returns what was written since
// the last call; TakeErrorOutput likewise for standard error.
void SetConsoleInput(std::string text);
std::string TakeConsoleOutput();
std::string TakeErrorOutput();

void PushKeys(std::string_view keys);
void SetMouse(std::uint16_t buttons, std::int16_t column, std::int16_t row);

// A manual clock: GetTime reads it, Delay advances it instead of sleeping.
void UseManualClock(std::uint32_t hundredthsSinceMidnight);
void AdvanceClock(std::uint32_t hundredths);
std::uint32_t ManualClock();

// The console on the text screen, for tests that call a program's routines themselves
// (RunProgram sets it from its argument). ResetPlatform puts the standard streams back.
void UseTextScreen();
// The off-screen display acting towards the program as the window does: keys from PushKeys
// alone, console lines typed as keys and echoed, the ended program's text kept until a key.
void UseWindowLikeDisplay();
// The text screen: a row without its trailing blanks, the cursor's cell, whether the display
// shows it (rather than the graphics screen), and the title the display was last given.
std::string TextScreenRow(int row);
int TextScreenCursorColumn();
int TextScreenCursorRow();
bool TextScreenShown();
std::string ShownTitle();

// How a routine run to its stop ended: the exit code and the error line it wrote (empty for
// Halt).
struct StopSeen {
  int ExitCode = 0;
  std::string Message;
};
// Runs `routine` as a program's body runs: nothing when it returns, else the stop that ended it.
std::optional<StopSeen> RunToStop(const std::function<void()>& routine);

// Called at every poll: KeyPressed, ReadKey, MouseButtons, MouseWhere, GetTime and Delay. A test
// moves its script on from here (a click after the third poll, the clock a step further...).
void SetPollHook(std::function<void()> hook);

}  // namespace platform::testing
