// Halt, the runtime-error stop, exit hooks and GetMem.
#include "platform/runtime.h"
#include "platform/core/stop.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace platform {
namespace {

thread_local const char* currentRoutine = nullptr;
const char* programName = "program";

std::mutex hookMutex;
std::vector<void (*)()>& Hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// Held while the exit hooks run, and by ExitNow until the process ends.
// NOTE: built in place and never destroyed, so a thread ending the process after main has
// returned still finds it; and asking for it takes no memory, which a stop for want of memory
// relies on.
std::mutex& ExitMutex() {
  alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
  static auto* mutex = new (storage) std::mutex;
  return *mutex;
}

void RunHooksOnce() {
  std::vector<void (*)()> hooks;
  {
    std::lock_guard lock(hookMutex);
    hooks.swap(Hooks());
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

}  // namespace

void Halt(int exitCode) {
  ProgramStop stop;
  stop.ExitCode = exitCode;
  throw stop;
}

void Stop(int exitCode, const std::string& line) {
  ProgramStop stop;
  stop.ExitCode = exitCode;
  stop.Message = line;
  throw stop;
}

bool CanWorkOut(const std::function<void()>& formula) {
  const char* const routine = core::RoutineInForce();
  try {
    formula();
    return true;
  } catch (const ProgramStop& stop) {
    if (stop.ExitCode != 200 && stop.ExitCode != 205 && stop.ExitCode != 207) throw;
    LeaveRoutine(routine);
    return false;
  }
}

void RunError(int code) {
  ProgramStop stop;
  stop.ExitCode = code;
  char line[core::kRunErrorLineSize];
  stop.Message = core::RunErrorLine(code, line);
  throw stop;
}

RoutineName::RoutineName(const char* name) noexcept : previous_(currentRoutine) {
  currentRoutine = name;
}

RoutineName::~RoutineName() { currentRoutine = previous_; }

const char* EnterRoutine(const char* name) noexcept {
  const char* previous = currentRoutine;
  currentRoutine = name;
  return previous;
}

void LeaveRoutine(const char* previous) noexcept { currentRoutine = previous; }

const char* ProgramName() noexcept { return programName; }

namespace core {

const char* RunErrorLine(int code, char (&line)[kRunErrorLineSize]) {
  const char* where = currentRoutine != nullptr ? currentRoutine : programName;
  std::snprintf(line, sizeof line, "Runtime error %d at %s.", code, where);
  return line;
}

std::atomic<int> RequestedExit{-1};
namespace {
std::atomic<bool> exitOnProgramThread{false};
}  // namespace

void NeedExitOnProgramThread(bool need) { exitOnProgramThread.store(need); }
bool ExitNeedsProgramThread() { return exitOnProgramThread.load(); }
void RequestExit(int exitCode) {
  int none = -1;
  RequestedExit.compare_exchange_strong(none, exitCode);
}

// Set by RunProgram.
void SetProgramName(const char* name) noexcept {
  programName = name;
  currentRoutine = nullptr;
}

const char* RoutineInForce() noexcept { return currentRoutine; }

// Runs every exit hook once, newest first; safe to call more than once.
void RunExitHooks() {
  std::lock_guard lock(ExitMutex());
  RunHooksOnce();
}
}  // namespace core

void AddExitHook(void (*hook)()) {
  std::lock_guard lock(hookMutex);
  for (auto existing : Hooks())
    if (existing == hook) return;
  Hooks().push_back(hook);
}

void ExitNow(int exitCode, std::string_view line) {
  // NOTE: held to the end: hooks already running on another thread finish first, and a stop
  // on another thread meanwhile waits here until the process is gone.
  ExitMutex().lock();
  RunHooksOnce();
  std::fflush(stdout);
  std::fflush(stderr);
  // NOTE: written without taking memory: the end may come because there is none.
  if (!line.empty()) {
    iovec parts[] = {{const_cast<char*>(line.data()), line.size()},
                     {const_cast<char*>("\n"), 1}};
    [[maybe_unused]] const auto written = writev(STDERR_FILENO, parts, 2);
  }
  _exit(exitCode);
}

void* GetMem(std::size_t size) {
  // NOTE: no block can be larger than half the address space; such a request is refused before
  // the allocator is asked (which may abort instead of failing, e.g. under a sanitizer).
  if (size > static_cast<std::size_t>(PTRDIFF_MAX)) RunError(203);
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) RunError(203);
  return block;
}

}  // namespace platform
