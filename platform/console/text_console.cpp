// The console on the text screen: console and error text echoed there, and line reading from
// the keyboard with its echo while a window shows the program.
#include <mutex>
#include <string>

#include "platform/console/internal.h"
#include "platform/console/text_screen.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/input/input.h"

namespace platform::console {
namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr char EnterKey = 13;
constexpr char BackspaceKey = 8;
constexpr char EscapeKey = 27;

// The line typed at the keyboard, with its line end, not yet read; the program's thread's own.
std::string typedLine;
std::size_t typedAt = 0;

// One line edited at the keyboard: printable keys echoed at the cursor, Backspace erasing the
// last one, Esc the whole line, Enter ending it. A terminal's transcript follows each key; any
// other gets the finished line.
std::string ReadTypedLine() {
  const bool keyByKey = TranscriptIsTerminal();
  std::string line;
  for (;;) {
    const char key = ReadKey();
    if (key == EnterKey) break;
    if (key == 0) {
      ReadKey();  // a function or cursor key's scan code: no character
    } else if (key == BackspaceKey || key == EscapeKey) {
      const std::size_t keep = key == BackspaceKey && !line.empty() ? line.size() - 1 : 0;
      while (line.size() > keep) {
        line.pop_back();
        EraseBackOnTextScreen();
        if (keyByKey) TranscriptWrite("\b \b");
      }
    } else if (static_cast<unsigned char>(key) >= 32 && key != 127 &&
               line.size() < MaxLineLength) {
      line += key;
      EchoOnTextScreen(std::string_view(&line.back(), 1));
      if (keyByKey) TranscriptWrite(std::string_view(&line.back(), 1));
    }
  }
  EchoOnTextScreen("\n");
  TranscriptWrite(keyByKey ? "\n" : line + "\n");
  return line;
}

}  // namespace

void EchoOnTextScreen(std::string_view text) {
  if (!WritesOnTextScreen()) return;
  TheTextScreen().Write(text);
  NoteTextWritten();
}

void EraseBackOnTextScreen() {
  if (WritesOnTextScreen()) TheTextScreen().EraseBack();
}

int KeyboardPeekByte() {
  if (!OnWindow()) return input::ConsolePeekByte();
  if (typedAt < typedLine.size()) return static_cast<unsigned char>(typedLine[typedAt]);
  // NOTE: a lone carriage return ends a line, as the Enter key gives it.
  typedLine = ReadTypedLine() + "\r";
  typedAt = 0;
  return static_cast<unsigned char>(typedLine[0]);
}

void KeyboardTakeByte() {
  if (!OnWindow()) {
    input::ConsoleTakeByte();
    return;
  }
  if (typedAt < typedLine.size()) ++typedAt;
}

void KeyboardSkipLineFeed() {
  // NOTE: a typed line ends with its carriage return alone.
  if (!OnWindow()) input::ConsoleSkipLineFeed();
}

void ResetTypedLine() {
  typedLine.clear();
  typedAt = 0;
}

void TellCreatedFiles(bool completed) {
  // NOTE: past any pending failure, which would silence a text file's Write.
  for (const std::string& path : CreatedFiles())
    ConsoleWrite("The file " + QuotedText(path) +
                 (completed ? " is written.\n" : " keeps the lines written before the stop.\n"));
}

}  // namespace platform::console

namespace platform {

void WriteWarningLine(std::string_view text) {
  WriteErrorLine(text);
  if (!console::OnWindow() || !console::WritesOnTextScreen() || !console::TextScreenShown())
    return;
  // NOTE: on the screen alone: the transcript has the warning, and nobody presses a key in it.
  console::EchoOnTextScreen("Press a key to go on.\n");
  if (ReadKey() == 0) ReadKey();  // a function or cursor key comes as 0 and its scan code
}

}  // namespace platform
