// Between RunProgram and the runtime: the stop itself, the program's name, the exit hooks' run,
// and an exit asked for from another thread, taken on the program's own.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/runtime.h"

namespace platform {

// Thrown by Halt, Stop and RunError, unwinding to RunProgram, which catches it.
// NOTE: an exception rather than exit() deep in the code, so that tests can run a routine to its
// stop and look at what it printed and which code it chose.
struct ProgramStop {
  int ExitCode = 0;
  std::string Message;  // the line written to standard error, empty for Halt
};

}  // namespace platform

namespace platform::core {

// The program's name, at the start of its run, which starts at the top: a routine that a stop
// left named in a run before (as EnterRoutine's are) is forgotten.
void SetProgramName(const char* name) noexcept;
// The routine named now (nullptr at the top), for a place that goes on after a stop to put back
// with LeaveRoutine.
const char* RoutineInForce() noexcept;
// "Runtime error <code> at <location>.", the line of RunError, made without taking memory.
constexpr std::size_t kRunErrorLineSize = 128;
const char* RunErrorLine(int code, char (&line)[kRunErrorLineSize]);
void RunExitHooks();

// Whether an exit hook needs the program's thread (the snapshot of an open screen, which only
// that thread may read): an exit from another thread is then handed to it.
void NeedExitOnProgramThread(bool need);
bool ExitNeedsProgramThread();
// From another thread (a stop signal): the program's thread ends the process with this code at
// its next poll or drawing operation.
void RequestExit(int exitCode);
extern std::atomic<int> RequestedExit;  // -1: none
// At the program's polls and drawing operations.
inline void ExitIfRequested() {
  if (RequestedExit.load(std::memory_order_relaxed) >= 0) [[unlikely]]
    ExitNow(RequestedExit.load());
}

}  // namespace platform::core
