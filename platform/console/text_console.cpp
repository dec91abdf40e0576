// The console on the text screen, for the programs whose main asks for it: which screen the
// display shows (the text screen from the start, the graphics screen from InitGraph to
// CloseGraph, then the text screen again, cleared), console and error text echoed there, line
// reading from the keyboard with its echo, and the ended program's text kept on show until a
// key.
//
// NOTE: only the program's thread writes the text screen. Text written from another thread
// (a line from an exit hook run by the signal thread) goes to the standard streams alone, so
// the screen's pixels never change under a frame being copied.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/console/text_screen.h"
#include "platform/display/display.h"
#include "platform/input/input.h"
#include "platform/input/terminal.h"
#include "platform/runtime.h"

namespace platform::detail {
namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr char EnterKey = 13;
constexpr char BackspaceKey = 8;
constexpr char EscapeKey = 27;

struct ConsoleScreens {
  std::mutex Mutex;
  ConsoleKind Kind = ConsoleKind::StandardStreams;
  std::thread::id ProgramThread;
  bool TextShown = false;  // the text screen is the one on show
  // A display that takes its keys elsewhere than the standard input shows the program's
  // screen. NOTE: read without the lock by every key poll.
  std::atomic<bool> OnWindow{false};
  bool WrittenSinceSwitch = false;  // text written since the last switch of screens
  // The line typed at the keyboard, with its line end, not yet read.
  std::string TypedLine;
  std::size_t TypedAt = 0;
};

ConsoleScreens& Screens() {
  static ConsoleScreens* screens = new ConsoleScreens;  // NOTE: outlives every exit path
  return *screens;
}

TextScreen& TheTextScreen() {
  static TextScreen* screen = new TextScreen;
  return *screen;
}

bool OnProgramThread(const ConsoleScreens& s) {
  return s.ProgramThread == std::thread::id{} || s.ProgramThread == std::this_thread::get_id();
}

// Shows a screen on the display; remembers whether keys now come from the display's side.
bool Show(display::Screen& screen, std::string& whyNot) {
  display::Display& shown = display::CurrentDisplay();
  const bool ok = shown.Show(screen, ProgramName(), whyNot);
  const bool onWindow = ok && !shown.StandardInputIsKeys();
  {
    ConsoleScreens& s = Screens();
    std::lock_guard lock(s.Mutex);
    s.OnWindow = onWindow;
    s.TextShown = ok && &screen == &TheTextScreen().Pixels();
    s.WrittenSinceSwitch = false;
  }
  // NOTE: a test's console is its own: the terminal it runs in is left alone; a page has none.
  if (onWindow && !terminal::IsTerminal() && !ConsoleCaptured() && shown.HasProcessConsole())
    input::StartTerminalKeys();
  return ok;
}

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
        {
          ConsoleScreens& s = Screens();
          std::lock_guard lock(s.Mutex);
          if (s.Kind == ConsoleKind::TextScreen) TheTextScreen().EraseBack();
        }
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

void UseConsole(ConsoleKind kind) {
  ConsoleScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  s.Kind = kind;
}

void StartConsole() {
  ConsoleScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    s.ProgramThread = std::this_thread::get_id();
    if (s.Kind != ConsoleKind::TextScreen) return;
  }
  // NOTE: without a display the run goes on with the transcript alone; InitGraph then says why.
  std::string whyNot;
  Show(TheTextScreen().Pixels(), whyNot);
}

void EchoOnTextScreen(std::string_view text) {
  ConsoleScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  if (s.Kind != ConsoleKind::TextScreen || !OnProgramThread(s)) return;
  TheTextScreen().Write(text);
  s.WrittenSinceSwitch = true;
}

bool ShowGraphicsScreen(display::Screen& screen, std::string& whyNot) {
  return Show(screen, whyNot);
}

void LeaveGraphicsScreen() {
  ConsoleScreens& s = Screens();
  ConsoleKind kind;
  {
    std::lock_guard lock(s.Mutex);
    kind = s.Kind;
  }
  if (kind != ConsoleKind::TextScreen) {
    // A console of standard streams has no screen to come back to.
    display::CurrentDisplay().Close();
    std::lock_guard lock(s.Mutex);
    s.OnWindow = false;
    return;
  }
  {
    std::lock_guard lock(s.Mutex);
    TheTextScreen().Clear();
  }
  std::string whyNot;
  Show(TheTextScreen().Pixels(), whyNot);
}

void KeepEndedScreen(int exitCode) {
  ConsoleScreens& s = Screens();
  bool textShown = false;
  {
    std::lock_guard lock(s.Mutex);
    if (s.Kind != ConsoleKind::TextScreen || !s.OnWindow || !s.WrittenSinceSwitch) return;
    textShown = s.TextShown;
  }
  display::Display& shown = display::CurrentDisplay();
  // NOTE: an error line written while the graphics screen was shown (a runtime error) went to
  // the text screen behind it; the ended program shows that screen, so the line can be read.
  std::string whyNot;
  if (!textShown && !Show(TheTextScreen().Pixels(), whyNot)) return;
  if (!shown.KeepShowingAtEnd(std::string(ProgramName()) + " has ended: press a key to close",
                              exitCode))
    return;
  // Keys typed before the end were meant for the program, not for this.
  input::TerminalKeysAgain();
  PumpConsoleKeys();
  while (TakeKey()) {
  }
  ReadKey();
}

bool StandardInputIsKeys() { return !Screens().OnWindow.load(std::memory_order_acquire); }

int KeyboardPeekByte() {
  ConsoleScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    if (!s.OnWindow) return ConsolePeekByte();
    if (s.TypedAt < s.TypedLine.size()) return static_cast<unsigned char>(s.TypedLine[s.TypedAt]);
  }
  // NOTE: a lone carriage return ends a line, as the Enter key gives it.
  std::string line = ReadTypedLine() + "\r";
  std::lock_guard lock(s.Mutex);
  s.TypedLine = std::move(line);
  s.TypedAt = 0;
  return static_cast<unsigned char>(s.TypedLine[0]);
}

void KeyboardTakeByte() {
  ConsoleScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    if (s.OnWindow) {
      if (s.TypedAt < s.TypedLine.size()) ++s.TypedAt;
      return;
    }
  }
  ConsoleTakeByte();
}

void KeyboardSkipLineFeed() {
  ConsoleScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    if (s.OnWindow) return;  // a typed line ends with its carriage return alone
  }
  ConsoleSkipLineFeed();
}

const TextScreen& ConsoleTextScreen() { return TheTextScreen(); }

bool TextScreenShown() {
  ConsoleScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  return s.TextShown;
}

void ResetConsoleScreens() {
  ConsoleScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  s.Kind = ConsoleKind::StandardStreams;
  s.ProgramThread = {};
  s.TextShown = false;
  s.OnWindow = false;
  s.WrittenSinceSwitch = false;
  s.TypedLine.clear();
  s.TypedAt = 0;
  TheTextScreen().Clear();
}

}  // namespace platform::detail
