// Which screen the display shows: the text screen from the start (for the programs whose
// console it is), the graphics screen from InitGraph to CloseGraph, then the text screen again,
// cleared; and the ended program's text kept on show until a key.
//
// NOTE: only the program's thread writes the text screen. Text written from another thread
// (a line from an exit hook run by the input watcher) goes to the standard streams alone.
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/internal.h"
#include "platform/console/text_screen.h"
#include "platform/core/display_calls.h"
#include "platform/input.h"
#include "platform/input/input.h"
#include "platform/input/terminal.h"
#include "platform/runtime.h"

namespace platform::console {
namespace {

struct ShownScreens {
  std::mutex Mutex;
  ConsoleKind Kind = ConsoleKind::StandardStreams;
  std::thread::id ProgramThread;
  bool TextShown = false;  // the text screen is the one on show
  bool WrittenSinceSwitch = false;  // text written since the last switch of screens
};

ShownScreens& Screens() {
  static ShownScreens* screens = new ShownScreens;  // NOTE: outlives every exit path
  return *screens;
}

bool OnProgramThread(const ShownScreens& s) {
  return s.ProgramThread == std::thread::id{} || s.ProgramThread == std::this_thread::get_id();
}

// Shows a screen on the display; remembers whether keys now come from the display's side.
bool Show(display::Screen& screen, std::string& whyNot) {
  const bool ok = display::ShowOnDisplay(screen, ProgramName(), whyNot);
  const bool onWindow = ok && !display::StandardInputIsKeys();
  {
    ShownScreens& s = Screens();
    std::lock_guard lock(s.Mutex);
    s.TextShown = ok && &screen == &TheTextScreen().Pixels();
    s.WrittenSinceSwitch = false;
  }
  input::SetStandardInputIsKeys(!onWindow);
  // NOTE: a test's console is its own: the terminal it runs in is left alone; a page has none.
  if (onWindow && !terminal::IsTerminal() && !input::ConsoleCaptured() &&
      display::HasProcessConsole())
    input::StartTerminalKeys();
  return ok;
}

}  // namespace

TextScreen& TheTextScreen() {
  static TextScreen* screen = new TextScreen;
  return *screen;
}

bool WritesOnTextScreen() {
  ShownScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  return s.Kind == ConsoleKind::TextScreen && OnProgramThread(s);
}

// NOTE: the input room keeps it, for its key polls.
bool OnWindow() { return !input::StandardInputIsKeys(); }

void NoteTextWritten() {
  ShownScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  s.WrittenSinceSwitch = true;
}

void UseConsole(ConsoleKind kind) {
  input::BeforeWaitingForText(FlushConsole);
  ShownScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  s.Kind = kind;
}

void StartConsole() {
  ShownScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    s.ProgramThread = std::this_thread::get_id();
    if (s.Kind != ConsoleKind::TextScreen) return;
  }
  // NOTE: without a display the run goes on with the transcript alone; InitGraph then says why.
  std::string whyNot;
  Show(TheTextScreen().Pixels(), whyNot);
}

bool ShowGraphicsScreen(display::Screen& screen, std::string& whyNot) {
  return Show(screen, whyNot);
}

void LeaveGraphicsScreen() {
  ShownScreens& s = Screens();
  ConsoleKind kind;
  {
    std::lock_guard lock(s.Mutex);
    kind = s.Kind;
  }
  if (kind != ConsoleKind::TextScreen) {
    // A console of standard streams has no screen to come back to.
    display::CloseDisplay();
    input::SetStandardInputIsKeys(true);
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
  ShownScreens& s = Screens();
  bool textShown = false;
  {
    std::lock_guard lock(s.Mutex);
    if (s.Kind != ConsoleKind::TextScreen || !OnWindow() || !s.WrittenSinceSwitch) return;
    textShown = s.TextShown;
  }
  // NOTE: an error line written while the graphics screen was shown (a runtime error) went to
  // the text screen behind it; the ended program shows that screen, so the line can be read.
  std::string whyNot;
  if (!textShown && !Show(TheTextScreen().Pixels(), whyNot)) return;
  if (!display::KeepShowingAtEnd(
          std::string(ProgramName()) + " has ended: press a key to close", exitCode))
    return;
  // Keys typed before the end were meant for the program, not for this.
  input::TerminalKeysAgain();
  input::PumpConsoleKeys();
  while (input::TakeKey()) {
  }
  ReadKey();
}

const TextScreen& ConsoleTextScreen() { return TheTextScreen(); }

bool TextScreenShown() {
  ShownScreens& s = Screens();
  std::lock_guard lock(s.Mutex);
  return s.TextShown;
}

void ResetConsoleScreens() {
  ShownScreens& s = Screens();
  {
    std::lock_guard lock(s.Mutex);
    s.Kind = ConsoleKind::StandardStreams;
    s.ProgramThread = {};
    s.TextShown = false;
    s.WrittenSinceSwitch = false;
    TheTextScreen().Clear();
  }
  input::SetStandardInputIsKeys(true);
  ResetTypedLine();
}

}  // namespace platform::console
