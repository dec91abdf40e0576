// The input room's face: the key queue and the mouse state that the displays and the terminal
// feed, the brief idle wait of the polling loops, the console's input bytes (the standard input
// or a test's text), and the clock and poll seams for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::input {

void PushKey(char key);
void PushKeys(std::string_view keys);
// Called from the display thread, as a mouse driver's callback would.
void SetMouseState(std::uint16_t buttons, std::int16_t column, std::int16_t row);
// Wakes a poll that waits idle (new key, mouse change, window closed, a frame asked for).
// PushKey, PushKeys and SetMouseState wake it themselves.
void NotifyInput();

// While the window shows the program and the standard input is a file: the controlling
// terminal's keys join the queue, when the program has a terminal and is in its foreground.
// Started once; the terminal is raw from then on and restored on every way out.
void StartTerminalKeys();
// The terminal raw again for keys after a stop put it back in its own mode (the ended
// program's text kept on show until a key); nothing when the keys were never started.
void TerminalKeysAgain();

// Polling loops call this on every poll with the graphics screen's drawing counter. A poll that
// finds something new (input, drawing) returns at once, taking no lock; when polls repeat with
// nothing drawn and no input, it sleeps until the next input or notice, or until a timer the
// program needs is due (the clock's next hundredth when it reads the clock, a lone Esc), so a
// waiting program costs nothing and still sees input at once. Whether it slept: only then can
// input have come since the poll looked.
bool IdlePoll(std::uint64_t drawingCounter);

// The program's pointer geometry from SetMousePointerGeometry, for the window's mapping of the
// spot pointed at to a cell. Set is false until the program gives one.
struct PointerGeometrySetting {
  bool Set = false;
  int OriginX = 0;
  int OriginY = 0;
  int StepX = 8;
  int StepY = 8;
};
PointerGeometrySetting PointerGeometry();
// Moves on with every change of the pointer geometry: a poll of the display compares it, so that
// the cell under a mouse at rest follows the geometry at once.
unsigned PointerGeometrySerial();

// ---- The key queue (input.cpp) ------------------------------------------------------------------
// Moves the console bytes that have arrived into the key queue (raw terminal keys decoded).
void PumpConsoleKeys();
bool KeyWaiting();
std::optional<char> TakeKey();
void ResetInput();  // no keys, no pending bytes, no hook
// Whether the standard input's bytes are keys: true unless a display that takes its keys
// elsewhere (the window) shows the program's screen; set by whoever shows it.
void SetStandardInputIsKeys(bool keys);
bool StandardInputIsKeys();

// ---- Poll hook (input.cpp) ----------------------------------------------------------------------
void SetPollHook(std::function<void()> hook);
bool HasPollHook();
void RunPollHook();

// ---- Mouse (mouse.cpp) --------------------------------------------------------------------------
void ResetMouse();

// ---- Clock (clock.cpp) --------------------------------------------------------------------------
void UseManualClock(std::uint64_t millisecondsSinceMidnight);
void UseSystemClock();
void AdvanceManualClock(std::uint64_t milliseconds);
std::uint64_t ManualClockMilliseconds();

// ---- Console input (standard_input.cpp) ---------------------------------------------------------
// The console's input bytes: the standard input, or a text set by a test. Line and number
// reading take them from the head; a key poll moves what has arrived into the key queue. The
// standard input is read only as far as these ask, through one small buffer.
// Waits for a byte; -1 at the end of the data.
int ConsolePeekByte();
void ConsoleTakeByte();
// A line end of a lone carriage return was taken: a line feed coming next is part of it.
void ConsoleSkipLineFeed();
// Console input from this text, then the end of the data; the standard streams are not used.
void UseCapturedConsole(std::string input);
// The process's own standard streams again (a child process in a test).
void UseProcessConsole();
bool ConsoleCaptured();
// Called before a read of the standard input that waits for typed text, so that the person
// sees the prompt before it (the console's output flushed).
void BeforeWaitingForText(void (*flush)());

}  // namespace platform::input
