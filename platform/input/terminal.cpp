// The terminal on the standard input: raw mode while the program reads keys, the saved mode
// back for line input and at the end. The decoding of its keys' escape sequences is in
// terminal_sequences.cpp.
#include "platform/input/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::terminal {
namespace {

struct TerminalState {
  std::mutex Mutex;
  bool Detected = false;
  bool IsTerminal = false;
  bool Saved = false;
  termios Original{};
  bool Raw = false;
  bool RawBeforeSuspend = false;
  // NOTE: while suspended or ended, UseRawMode does nothing: the signal thread restores the
  // terminal while the program's thread may still be polling for keys.
  bool Suspended = false;
  bool Ended = false;
  // The terminal whose mode is set: the standard input, or the controlling terminal opened
  // for keys while the standard input is a file.
  int Fd = STDIN_FILENO;

  // UseRawMode has nothing to do: raw mode is on, or may not be put on now (suspended, ended,
  // or in the background until RecheckAt). Read without the lock by every key poll.
  std::atomic<bool> Settled{false};
  // Not in the terminal's foreground process group when last asked.
  std::atomic<bool> Background{false};
  std::atomic<std::int64_t> RecheckAt{0};
  std::atomic<int> KnownTerminal{-1};  // IsTerminal's answer once asked: 0 or 1
};

// NOTE: a program in the background asks again this often whether it is in the foreground now.
constexpr std::int64_t BackgroundRecheckMilliseconds = 200;

std::int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// NOTE: built in place in storage of its own, never destroyed: it outlives every exit path, and
// asking for it needs no memory of the heap, which the stop of a program out of memory relies on.
TerminalState& State() {
  alignas(TerminalState) static unsigned char storage[sizeof(TerminalState)];
  static TerminalState* state = new (storage) TerminalState;
  return *state;
}

void RestoreAtExit() { UseCookedMode(); }

}  // namespace

bool IsTerminal() {
  TerminalState& s = State();
  const int known = s.KnownTerminal.load(std::memory_order_acquire);
  if (known >= 0) return known == 1;
  std::lock_guard lock(s.Mutex);
  if (!s.Detected) {
    s.Detected = true;
    s.IsTerminal = isatty(STDIN_FILENO) == 1;
    s.KnownTerminal.store(s.IsTerminal ? 1 : 0, std::memory_order_release);
  }
  return s.IsTerminal;
}

int OpenControllingTerminal() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.Fd != STDIN_FILENO) return s.Fd;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // NOTE: a program in the background must neither read the terminal (it would be stopped)
  // nor change its mode under the shell.
  if (tcgetpgrp(fd) != getpgrp()) {
    close(fd);
    return -1;
  }
  s.Fd = fd;
  s.Saved = false;
  s.Raw = false;
  s.Settled = false;
  return fd;
}

void Redetect() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Detected = false;
  s.KnownTerminal = -1;
  s.Saved = false;
  s.Raw = false;
  s.RawBeforeSuspend = false;
  s.Suspended = false;
  s.Ended = false;
  s.Settled = false;
  s.Background = false;
}

namespace {
// NOTE: a process outside the terminal's foreground process group (started with `&`, or put
// in the background after Ctrl+Z) that changes the terminal's mode is stopped by the terminal
// (SIGTTOU); it leaves the mode alone instead. Not our controlling terminal: no such stop.
bool InForegroundGroup(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

// Puts the terminal into raw mode from its saved own mode, in the foreground only; the caller
// holds the lock.
void ApplyRawMode(TerminalState& s) {
  const bool background = !InForegroundGroup(s.Fd);
  s.Background = background;
  if (background) {
    s.RecheckAt = NowMilliseconds() + BackgroundRecheckMilliseconds;
    s.Settled = true;
    return;
  }
  termios raw = s.Original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  raw.c_lflag |= ISIG;  // NOTE: Ctrl+C must still stop a program that waits for keys
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(s.Fd, TCSANOW, &raw) == 0) s.Raw = true;
  s.Settled = true;
}
}  // namespace

bool RawModeSettled() {
  TerminalState& s = State();
  if (!s.Settled.load(std::memory_order_acquire)) return false;
  return !s.Background.load(std::memory_order_relaxed) ||
         NowMilliseconds() < s.RecheckAt.load(std::memory_order_relaxed);
}

bool InBackground() { return State().Background.load(std::memory_order_acquire); }

void UseRawMode() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.Raw || s.Suspended || s.Ended) {
    s.Settled = true;
    return;
  }
  if (!s.Saved) {
    if (tcgetattr(s.Fd, &s.Original) != 0) {
      s.Settled = true;  // not a terminal after all: nothing to put raw
      return;
    }
    s.Saved = true;
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit(RestoreAtExit) == 0;
  }
  ApplyRawMode(s);
}

void SuspendRawMode() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  s.RawBeforeSuspend = s.Raw;
  s.Suspended = true;
  s.Settled = true;
  if (!s.Raw) return;
  tcsetattr(s.Fd, TCSANOW, &s.Original);
  s.Raw = false;
}

void ResumeRawMode() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Suspended = false;
  if (s.RawBeforeSuspend && s.Saved && !s.Ended) ApplyRawMode(s);
  s.RawBeforeSuspend = false;
  // NOTE: continued in the background, or brought to the foreground: the next poll asks.
  if (!s.Raw && !s.Ended) s.Settled = false;
}

void UseCookedMode() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  if (!s.Raw) return;
  tcsetattr(s.Fd, TCSANOW, &s.Original);
  s.Raw = false;
  if (!s.Suspended && !s.Ended) s.Settled = false;
}

void EndRawMode() {
  TerminalState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Ended = true;
  s.Settled = true;
  if (!s.Raw) return;
  tcsetattr(s.Fd, TCSANOW, &s.Original);
  s.Raw = false;
}

}  // namespace platform::terminal
