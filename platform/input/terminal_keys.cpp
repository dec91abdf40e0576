// Keys from the controlling terminal while the standard input is a file (nbody < scenario.scn)
// and the window shows the program: the terminal opened apart, set raw, and read by a thread of
// its own into the one key queue, decoded as the standard input's terminal keys are.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include "platform/input/input.h"
#include "platform/input/terminal.h"

namespace platform::input {
namespace {

// NOTE: an escape byte with nothing after it for this long is the Esc key, not the start of a
// cursor or function key's sequence.
constexpr int EscapeTimeoutMilliseconds = 30;

std::once_flag started;
std::atomic<bool> opened{false};

void ReadTerminalKeys(int fd) {
  std::string pending;
  char buffer[256];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, pending.empty() ? -1 : EscapeTimeoutMilliseconds);
    if (polled < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled == 0) {
      PushKeys(terminal::DecodeKeys(pending, true));
      continue;
    }
    if (ready.revents & POLLNVAL) return;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    if (count == 0) return;  // the terminal hung up
    pending.append(buffer, static_cast<std::size_t>(count));
    const std::string keys = terminal::DecodeKeys(pending, false);
    if (!keys.empty()) PushKeys(keys);
  }
}

}  // namespace

void StartTerminalKeys() {
  std::call_once(started, [] {
    const int fd = terminal::OpenControllingTerminal();
    if (fd < 0) return;
    terminal::UseRawMode();
    opened.store(true, std::memory_order_release);
    std::thread(ReadTerminalKeys, fd).detach();
  });
}

void TerminalKeysAgain() {
  if (opened.load(std::memory_order_acquire)) terminal::UseRawMode();
}

}  // namespace platform::input
