// Inside the console room: the console's streams, the text screen it writes, and the line typed
// at the keyboard that text files read.
#pragma once

#include <string_view>

#include "platform/console/console.h"

namespace platform::console {

// ---- Console output (streams.cpp) ---------------------------------------------------------------
// Console text: on the text screen when the program has it, and in the transcript on the
// standard output (or the capture); false (with errno) when the standard output refused it.
// The transcript carries the text in the locale's characters, or as it is (asIs: the bytes of
// a file the standard output stands in for).
bool ConsoleWrite(std::string_view text, bool asIs = false);
// The transcript alone.
bool TranscriptWrite(std::string_view text, bool asIs = false);
// Whether the transcript goes to a terminal (not to a file, a pipe or a test's capture).
bool TranscriptIsTerminal();

// ---- The text screen (shown_screen.cpp) ---------------------------------------------------------
TextScreen& TheTextScreen();
// Whether the program's console is the text screen and this is the program's thread.
bool WritesOnTextScreen();
// Whether the display that shows the program takes its keys elsewhere than the standard input.
bool OnWindow();
// Text written on the text screen since the last switch of screens.
void NoteTextWritten();

// ---- The console on the text screen (text_console.cpp) ------------------------------------------
// Text written on the text screen, when the program has it and this is the program's thread.
void EchoOnTextScreen(std::string_view text);
// Erases the last character typed.
void EraseBackOnTextScreen();
// The console's input (Input()): a line typed at the keyboard and echoed on the screen when a
// window shows it, else the standard input's bytes. -1 at the end of the data.
int KeyboardPeekByte();
void KeyboardTakeByte();
// After a carriage return taken from it: a line feed after it belongs to the same line end.
void KeyboardSkipLineFeed();
void ResetTypedLine();

}  // namespace platform::console
