// RunProgram: the whole life of a program, on the calling thread. Starts the terminal's restore
// and the handling of stop signals, runs the body, and turns its end into an exit code.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "platform/console/console.h"
#include "platform/core/display_calls.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "platform/core/stop.h"
#include "platform/input/input.h"
#include "platform/input/speed.h"
#include "platform/input/terminal.h"
#include "platform/input/watcher.h"
#include "platform/session/menu_start.h"

namespace platform {
namespace {

// The runtime error of a heap that has no room left.
constexpr int kHeapOverflow = 203;

void RestoreTerminal() { terminal::UseCookedMode(); }
// The exit hook: also when another thread ends the program (a signal, the window closed) while
// the program's thread still polls for keys.
void RestoreTerminalForGood() { terminal::EndRawMode(); }

// Ends the process for a stop signal. When an exit hook needs the program's thread (a snapshot of
// the open screen), that thread ends it at its next poll or drawing, woken if it waits; a program
// that computes without either is ended from here a little later.
void StopBySignal(int exitCode) {
  constexpr auto kPatience = std::chrono::milliseconds(1000);
  if (core::ExitNeedsProgramThread()) {
    core::RequestExit(exitCode);
    input::NotifyInput();
    std::this_thread::sleep_for(kPatience);
  }
  ExitNow(exitCode);
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl+\ while keys are raw) end the program with 128 +
// the signal's number, after the exit hooks have put the terminal back and written the
// snapshot. Ctrl+Z stops the program with the terminal in its own mode, and raw mode comes back
// when the program continues.
// NOTE: the signals are blocked in every thread and read by the input watcher from a signalfd,
// so the hooks run as ordinary code rather than inside a signal handler. Threads made later
// inherit the mask.
void TakeSignal(int signal) {
  if (signal == SIGTSTP) {
    terminal::SuspendRawMode();
    kill(getpid(), SIGSTOP);
  } else if (signal == SIGCONT) {
    terminal::ResumeRawMode();
  } else {
    StopBySignal(128 + signal);
  }
}

void StartSignalHandling() {
  static pid_t startedIn = 0;
  if (startedIn == getpid()) return;
  startedIn = getpid();
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT})
    sigaddset(&handled, signal);
  input::watcher::WatchSignals(handled, TakeSignal);
}

void WriteErrorLine(const std::string& line) { console::ErrorWrite(line + "\n"); }

// The end of a failure that no code takes, on any thread (memory or a thread refused where the
// body's own stop cannot reach: the input watcher, the start): one line and an exit code, as the
// runtime's own stops give, the terminal restored by the exit hooks; never an abort and its core.
// NOTE: the line is made without taking memory; a failure while the hooks run ends at once.
[[noreturn]] void EndOnUntakenFailure() {
  static std::atomic<bool> ending{false};
  int exitCode = 1;
  char line[core::kRunErrorLineSize];
  std::snprintf(line, sizeof line, "%s: stopped by an unknown error", ProgramName());
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const ProgramStop& stop) {
      exitCode = stop.ExitCode;
      std::snprintf(line, sizeof line, "%s", stop.Message.c_str());
    } catch (const std::bad_alloc&) {
      exitCode = kHeapOverflow;
      core::RunErrorLine(kHeapOverflow, line);
    } catch (const std::exception& error) {
      std::snprintf(line, sizeof line, "%s: %s", ProgramName(), error.what());
    } catch (...) {
    }
  }
  if (ending.exchange(true)) {
    terminal::EndRawMode();
    _exit(exitCode);
  }
  ExitNow(exitCode, line);
}

void Print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string HelpText(const CommandLine& line) {
  const std::string name = ProgramName();
  return "Usage: " + name + " [--help] [--version]\n" + line.Summary +
         "\n\n"
         "It takes no arguments: every setting is typed in while it runs.\n\n"
         "Settings of its platform layer, in the environment:\n"
         "  BGI_DISPLAY=headless   no window: keys from standard input, no mouse\n"
         "  BGI_SNAPSHOT=FILE.png  the graphics screen written to FILE when it closes\n"
         "  BGI_MENU=1             as the desktop's menu starts it: in the folder\n"
         "                         ~/Physics Suite (made with the examples at first)\n"
         "  SDL_VIDEODRIVER=DRIVER the window drawn through SDL with that driver (x11,\n"
         "                         wayland); unset, through Xlib alone on X\n\n"
         "Its manual: man 6 " + name + "\n";
}

// --help and --version are answered here, before the program starts: false then. Any other
// argument is named as ignored, and the program runs as ever.
bool AnswerCommandLine(const CommandLine& line) {
  for (int k = 1; k < line.Count; ++k) {
    const std::string_view word = line.Words[k];
    if (word == "--help" || word == "-h") {
      Print(stdout, HelpText(line));
      return false;
    }
    if (word == "--version") {
      Print(stdout, std::string(ProgramName()) + " (" SUITE_PACKAGE ") " SUITE_VERSION "\n");
      return false;
    }
  }
  for (int k = 1; k < line.Count; ++k)
    Print(stderr, std::string(ProgramName()) + ": " + QuotedText(line.Words[k]) +
                      " is ignored: the program takes no arguments (--help tells more)\n");
  return true;
}

// BGI_SPEED: the machine's speed at start, in steps a second (full when unset or 0).
void UseSpeedSetting() {
  const char* setting = std::getenv("BGI_SPEED");
  if (setting == nullptr || *setting == '\0') return;
  char* end = nullptr;
  const long speed = std::strtol(setting, &end, 10);
  if (*end != '\0' || speed < 0 || speed > 1000000) {
    Print(stderr, std::string(ProgramName()) + ": BGI_SPEED=" + QuotedText(setting) +
                      " is not a number of steps a second: full speed\n");
    return;
  }
  input::SetSpeed(static_cast<int>(speed));
}

int RunBody(void (*body)(), bool signals) {
  try {
    // NOTE: a test running a program in-process keeps its own signal handling; a page has none.
    if (signals) StartSignalHandling();
    console::StartConsole();
    body();
    console::FlushConsole();
    return 0;
  } catch (const ProgramStop& stop) {
    console::FlushConsole();
    RestoreTerminal();
    if (!stop.Message.empty()) WriteErrorLine(stop.Message);
    return stop.ExitCode;
  } catch (const std::bad_alloc&) {
    // No memory for what the program asked: the heap's runtime error, as GetMem stops with.
    console::FlushConsole();
    RestoreTerminal();
    char line[core::kRunErrorLineSize];
    WriteErrorLine(core::RunErrorLine(kHeapOverflow, line));
    return kHeapOverflow;
  } catch (const std::exception& error) {
    console::FlushConsole();
    RestoreTerminal();
    WriteErrorLine(std::string(ProgramName()) + ": " + error.what());
    return 1;
  } catch (...) {
    console::FlushConsole();
    RestoreTerminal();
    WriteErrorLine(std::string(ProgramName()) + ": stopped by an unknown error");
    return 1;
  }
}

}  // namespace

int RunProgram(const char* programName, void (*body)(), ConsoleKind console,
               CommandLine line) {
  core::SetProgramName(programName);
  // NOTE: first of all, so that a failure while the platform itself starts (no memory for the
  // display, say) ends with one line too, never with the library's abort.
  std::set_terminate(EndOnUntakenFailure);
  console::UseLocaleCharacters();
  if (!AnswerCommandLine(line)) return 0;
  UseSpeedSetting();
  // NOTE: a page has no terminal: every program's console is its text screen there. Nor has a
  // console program started from the menu without one (a file manager's start, the suite's own
  // entry): it takes the text screen in a window, to be read and answered there.
  const bool fromMenu = session::StartedFromMenu();
  if (!display::HasProcessConsole() ||
      (fromMenu && isatty(STDIN_FILENO) == 0 && isatty(STDOUT_FILENO) == 0))
    console = ConsoleKind::TextScreen;
  console::UseConsole(console);
  if (fromMenu) session::EnterLearnerFolder();
  AddExitHook(RestoreTerminalForGood);
  const int exitCode = RunBody(body, !input::ConsoleCaptured() && display::HasProcessConsole());
  if (fromMenu) console::TellCreatedFiles(exitCode == 0);
  console::KeepEndedScreen(exitCode);
  core::RunExitHooks();
  display::EndDisplay(exitCode);
  console::FlushConsole();
  return exitCode;
}

}  // namespace platform
