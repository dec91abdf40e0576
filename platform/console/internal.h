// Between the parts of the console services: the console's streams (with their capture for
// tests), the console's input bytes shared by line reading and the keyboard, the key queue, the
// poll hook, the manual clock and the reset of each part.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace platform::display {
struct Screen;
}

namespace platform::detail {

class TextScreen;

// ---- Console output (console/streams.cpp) -------------------------------------------------------
// Console text: on the text screen when the program has it, and in the transcript on the
// standard output (or the capture); false (with errno) when the standard output refused it.
bool ConsoleWrite(std::string_view text);
// The transcript alone.
bool TranscriptWrite(std::string_view text);
// Whether the transcript goes to a terminal (not to a file, a pipe or a test's capture).
bool TranscriptIsTerminal();
// An error line's text: on the text screen when the program has it, and on the standard error
// (standard output flushed first).
void ErrorWrite(std::string_view text);
void FlushConsole();
// Output and error text collected instead of written (on), or written to the streams (off).
void CaptureConsoleOutput(bool on);
std::string TakeCapturedOutput();
std::string TakeCapturedErrors();

// ---- The console on the text screen (console/text_console.cpp) ---------------------------------
// Set once by RunProgram; standard streams until then.
void UseConsole(ConsoleKind kind);
// On the program's thread, before the body: the text screen shown when the program has it.
void StartConsole();
// Text written on the text screen, when the program has it and this is the program's thread.
void EchoOnTextScreen(std::string_view text);
// InitGraph: the graphics screen shown instead; false with the reason when no display can.
bool ShowGraphicsScreen(display::Screen& screen, std::string& whyNot);
// CloseGraph: the text screen back, cleared, the cursor at the top left (a console of standard
// streams has none: nothing is shown any more).
void LeaveGraphicsScreen();
// On the program's thread, after the body: when text has been written on the text screen since
// the last switch of screens, the display keeps it on show until a key, if it can.
void KeepEndedScreen(int exitCode);
// Whether the standard input's bytes are the keys: true unless a display that takes its keys
// elsewhere (the window) shows the program's screen.
bool StandardInputIsKeys();
// The console's input (Input()): a line typed at the keyboard and echoed on the screen when a
// window shows it, else the standard input's bytes. -1 at the end of the data.
int KeyboardPeekByte();
void KeyboardTakeByte();
// After a carriage return taken from it: a line feed after it belongs to the same line end.
void KeyboardSkipLineFeed();
const TextScreen& ConsoleTextScreen();
bool TextScreenShown();
void ResetConsoleScreens();

// ---- Console input (console/standard_input.cpp) ----------------------------------------------
// The console's input bytes: the standard input, or a text set by a test. Line and number
// reading take them from the head; a key poll moves what has arrived into the key queue. The
// standard input is read only as far as these ask, through one small buffer.
// Waits for a byte; -1 at the end of the data.
int ConsolePeekByte();
void ConsoleTakeByte();
// A line end of a lone carriage return was taken: a line feed coming next is part of it.
void ConsoleSkipLineFeed();
// Without a lock or a system call: whether bytes may be waiting for a key poll.
bool ConsoleKeysMayWait();
// Takes up to `limit` bytes that have arrived, without waiting (never a test's text).
std::string ConsoleTakeAvailable(std::size_t limit);
// Console input from this text, then the end of the data; the standard streams are not used.
void UseCapturedConsole(std::string input);
// The process's own standard streams again (a child process in a test).
void UseProcessConsole();
bool ConsoleCaptured();

// ---- Key queue and idle wait (input/input.cpp) --------------------------------------------------
// Moves the console bytes that have arrived into the key queue (raw terminal keys decoded).
void PumpConsoleKeys();
bool KeyWaiting();
std::optional<char> TakeKey();
// The program reads the clock: its idle waits end by the clock's next hundredth.
void NoteClockRead();
void ResetInput();  // no keys, no pending bytes, no hook

// ---- Poll hook (input/input.cpp) ----------------------------------------------------------------
void SetPollHook(std::function<void()> hook);
bool HasPollHook();
void RunPollHook();

// ---- Mouse (input/mouse.cpp) --------------------------------------------------------------------
void ResetMouse();

// ---- Clock (runtime/clock.cpp) ------------------------------------------------------------------
void UseManualClock(std::uint64_t millisecondsSinceMidnight);
void UseSystemClock();
void AdvanceManualClock(std::uint64_t milliseconds);
std::uint64_t ManualClockMilliseconds();

// ---- Text files (console/text_file.cpp) ---------------------------------------------------------
// No pending failure; Input() and Output() on the console again.
void ResetTextFiles();

}  // namespace platform::detail
