// Stopping the program: Halt, the runtime-error stop, the checks that spare a program its stop,
// and the entry that turns every end into an exit code.
//
// NOTE: how a stop reaches RunProgram is the platform's own business (core/stop.h); tests run a
// routine to its stop through platform::testing::RunToStop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

[[noreturn]] void Halt(int exitCode);
// Stops the program with this exit code after writing `line` (when not empty) as one error line,
// as a runtime error does: the programs' own fatal messages (a graphics registration refused, a
// scenario file that cannot be read).
[[noreturn]] void Stop(int exitCode, const std::string& line);
// Whether `formula` can be worked out in reals: runs it, and answers false when it met a fault
// of real arithmetic (runtime error 200, 205 or 207), whose stop is then not taken. Any other
// stop inside it stops the program as ever.
bool CanWorkOut(const std::function<void()>& formula);
// Stops with "Runtime error <code> at <location>." on standard error and <code> as exit status.
// The location is the innermost RoutineName in force, else the program's name.
[[noreturn]] void RunError(int code);

// Names the routine that is running, for the location of a runtime error. Cheap: one
// thread-local pointer saved and restored.
class RoutineName {
 public:
  explicit RoutineName(const char* name) noexcept;
  ~RoutineName();
  RoutineName(const RoutineName&) = delete;
  RoutineName& operator=(const RoutineName&) = delete;

 private:
  const char* previous_;
};

// RoutineName for a routine run at every step of a loop, without an object to destroy: in the
// web build a call made while an object waits to be destroyed passes through a trampoline in
// JavaScript, a cost of its own at every step. EnterRoutine names the routine and gives the
// name in force before, which LeaveRoutine puts back on the routine's way out. A stop thrown
// inside leaves the routine's name in force, as the stop's line does; where the program goes
// on after a stop (CanWorkOut), the name in force before is put back.
const char* EnterRoutine(const char* name) noexcept;
void LeaveRoutine(const char* previous) noexcept;

// Where a program's console is: the standard streams alone (scenario), or the PC's text screen,
// shown from the start (in the window, its keyboard that of the window and the terminal) with a
// transcript of its text on the standard streams.
enum class ConsoleKind { StandardStreams, TextScreen };

// The whole life of a program: starts the platform services (the display chosen by BGI_DISPLAY,
// the terminal, signal handling), runs the body, and turns its end into an exit code: 0 when it
// returns, the code of a Halt, the runtime error's code after writing its line. The terminal's
// own mode comes back on every way out, and an open graphics screen is snapshot when BGI_SNAPSHOT
// is set. With the text screen, the display keeps it on show after the body when it holds text
// written since the last switch of screens (credits, an error line), until a key.
// The program's command line and the line that says what the program is, for --help. The
// programs take no arguments: the platform answers --help and --version before the program
// starts (exit code 0), and names any other argument on standard error as ignored.
struct CommandLine {
  int Count = 0;
  char** Words = nullptr;
  const char* Summary = "";
};

// main() of every program is
// `return platform::RunProgram("name", Body, console, {argc, argv, "What it is."});`.
int RunProgram(const char* programName, void (*body)(),
               ConsoleKind console = ConsoleKind::StandardStreams, CommandLine line = {});
const char* ProgramName() noexcept;

// Ends the process at once from any thread (the window closed, a signal, the display lost):
// runs the exit hooks (terminal restored, snapshot written), writes `line` (when not empty) on
// standard error, and exits with this code. Nothing is destroyed, so threads still running
// never touch freed state; a second call, from another thread, waits for the first to end.
[[noreturn]] void ExitNow(int exitCode, std::string_view line = {});

// Hooks run once, in reverse order of registration, on every way out of the program.
void AddExitHook(void (*hook)());

// Memory that lives to the end of the run; stops with runtime error 203 when there is none.
void* GetMem(std::size_t size);

}  // namespace platform
