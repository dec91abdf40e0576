// Console and text files; with platform/input.h (keyboard, clock, random numbers, mouse), the
// services the programs use besides graphics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/real.h"
#include "platform/runtime.h"

namespace platform {

// ---- Console and text files ------------------------------------------------------------------
// Text files share one pending-failure state with the console: after a failed open, a bad
// number or a failed write, every text operation does nothing, reads yield 0 or "" and AtEnd
// yields false; nothing clears it. Lines written to files end with bytes 13, 10, also when the
// standard output stands in for a file (Rewrite with an empty name); the console's own Output()
// uses the terminal's line end. Reading accepts 13, 10, a lone 10 and a lone 13; a line ends at
// its 13 at once, without waiting for what follows.
class TextFile {
 public:
  TextFile();
  ~TextFile();
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;

  struct State;
  State& Get() const { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// The console's input: with the text screen in the window, lines typed at the keyboard and
// echoed at the cursor (Backspace erases, Enter ends the line); else the standard input.
TextFile& Input();
TextFile& Output();  // the console's output: the standard output

// An empty name means the standard output (Rewrite) or the standard input (Reset). Names are
// in the code page's letters and reach the system in UTF-8; a name holding a NUL byte is
// refused (the pending failure), never cut there. Lines
// written to a file reach it at once: an interrupted program leaves every line written so far.
void Rewrite(TextFile& file, const std::string& name);  // create for writing, emptied if it exists
void Reset(TextFile& file, const std::string& name);    // open for reading
// Also under a pending failure the file is released, keeping the lines written before it.
void Close(TextFile& file);

void Write(TextFile& file, std::string_view text);
void WriteLine(TextFile& file, std::string_view text = {});

// Up to 255 characters; the line end is consumed. A line the console's Input() reads from the
// standard input is text in UTF-8 (a terminal's, an editor's) when its bytes are UTF-8, and
// comes in the code page's letters; a character the code page lacks leaves the pending
// failure. A file's lines, the standard input's as a file (Reset with an empty name) among
// them, are its bytes as they are.
std::string ReadLine(TextFile& file);
// Whether the last ReadLine of this file met a longer line, and kept only its first 255
// characters.
bool LastLineCut(const TextFile& file);
// Skips blanks and line ends (every character of code 32 or below but 26), then takes the run
// of characters above 32 as the number. At the end of the data, or at code 26, yields 0
// without failure. A run that is not a number, lies beyond the range of a real, or is longer
// than 4096 characters leaves the pending failure, whose reason says which.
real ReadReal(TextFile& file);
// As ReadReal, for a whole number: an optional sign and decimal digits, within the 32-bit range;
// any other run leaves the pending failure.
std::int32_t ReadInteger(TextFile& file);
// Whether the last ReadReal or ReadInteger of this file found a run of characters (false: it met
// the end of the data or code 26 and yielded 0), and the line (from 1) it began on, or where
// the end was met. The standard input's lines are counted across every text file reading it;
// lines typed in the window are counted apart.
bool LastReadFoundNumber(const TextFile& file);
int LastNumberLine(const TextFile& file);
void SkipLine(TextFile& file);            // the rest of the line and its line end
bool AtEnd(TextFile& file);               // at the end of the data or at code 26

// One line on standard error, for a program's own warnings (standard output is flushed first,
// so the two streams keep their order on a terminal).
void WriteErrorLine(std::string_view text);
// A warning for the person at the screen: an error line as above, and, while a window shows
// the text screen, kept there under "Press a key to go on." until a key (which is taken).
void WriteWarningLine(std::string_view text);

// Text between single quotes for a message, with control bytes (below 32, and 127) shown as
// \xNN, so that text read from a file cannot drive the terminal the message is shown on. The
// code page's letters of the upper half stay letters.
std::string QuotedText(std::string_view text);

// The pending failure, and why it came (for the programs' own error messages).
bool IoFailed();
std::string IoFailureReason();

}  // namespace platform
