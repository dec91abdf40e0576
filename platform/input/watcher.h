// The input watcher: the one thread besides the program's. It sleeps in poll() on the sources of
// input that the program's thread must not block on (the standard input once a key poll has
// armed it, the controlling terminal's keys, the stop signals) and calls their handlers, which
// hand what came to the program's thread and wake it.
#pragma once

#include <signal.h>

#include <functional>

namespace platform::input::watcher {

enum class SourceId { Signals, StandardInput, Terminal, Count };

struct Source {
  int Fd = -1;
  // On the watcher's thread, when Fd is readable or hung up; false: watch it no more.
  std::function<bool()> OnReadable;
  // How long the source may stay quiet before OnQuiet is called (-1: for ever), asked before
  // each wait.
  std::function<int()> QuietAfter;
  std::function<void()> OnQuiet;
};

// Watches this source from now on, in place of any before it under the same id; the thread
// starts at the first call (again in a child process).
void Watch(SourceId id, Source source);
// The stop signals, blocked in the calling thread (and so in the threads it makes later) and
// taken from a signalfd: `onSignal` runs on the watcher's thread with each one's number.
void WatchSignals(const sigset_t& signals, void (*onSignal)(int signal));

}  // namespace platform::input::watcher
