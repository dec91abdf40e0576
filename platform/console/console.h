// The console room's face: console and error text, which screen is shown (the text screen from
// the start, the graphics screen from InitGraph to CloseGraph, the ended program's text kept),
// and the console's state for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/screen.h"
#include "platform/runtime.h"

namespace platform::console {

class TextScreen;

// ---- Console output (streams.cpp) ---------------------------------------------------------------
// The program's text is in code page 437; the streams carry it in UTF-8 where the locale's
// character set (LC_CTYPE) is UTF-8, asked once at start; elsewhere, and until then, with '?'
// for the upper half. A test's capture keeps the text as it is.
void UseLocaleCharacters();
// An error line's text: on the text screen when the program has it, and on the standard error
// (standard output flushed first).
void ErrorWrite(std::string_view text);
void FlushConsole();
// Output and error text collected instead of written (on), or written to the streams (off).
void CaptureConsoleOutput(bool on);
std::string TakeCapturedOutput();
std::string TakeCapturedErrors();

// ---- Which screen is shown (shown_screen.cpp) ---------------------------------------------------
// Set once by RunProgram; standard streams until then.
void UseConsole(ConsoleKind kind);
// On the program's thread, before the body: the text screen shown when the program has it.
void StartConsole();
// InitGraph: the graphics screen shown instead; false with the reason when no display can.
bool ShowGraphicsScreen(display::Screen& screen, std::string& whyNot);
// CloseGraph: the text screen back, cleared, the cursor at the top left (a console of standard
// streams has none: nothing is shown any more).
void LeaveGraphicsScreen();
// On the program's thread, after the body: when text has been written on the text screen since
// the last switch of screens, the display keeps it on show until a key, if it can.
void KeepEndedScreen(int exitCode);
const TextScreen& ConsoleTextScreen();
bool TextScreenShown();
void ResetConsoleScreens();

// ---- Text files (text_file.cpp) -----------------------------------------------------------------
// No pending failure; Input() and Output() on the console again.
void ResetTextFiles();
// The files Rewrite created in this run, by their full names, in the code page's letters
// (a character of the system's name that the code page lacks shown as '?').
std::vector<std::string> CreatedFiles();
// At the end of a program started from the menu: a console line naming each of them, written
// whole (completed) or as far as the program came.
void TellCreatedFiles(bool completed);

}  // namespace platform::console
