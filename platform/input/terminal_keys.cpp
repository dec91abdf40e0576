// Keys from the controlling terminal while the standard input is a file (nbody < scenario.scn)
// and the window shows the program: the terminal opened apart, set raw, and read by the input
// watcher into the one key queue, decoded as the standard input's terminal keys are.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "platform/input/input.h"
#include "platform/input/terminal.h"
#include "platform/input/watcher.h"

namespace platform::input {
namespace {

// NOTE: an escape byte with nothing after it for this long is the Esc key, not the start of a
// cursor or function key's sequence.
constexpr int EscapeTimeoutMilliseconds = 30;

std::once_flag started;
std::atomic<bool> opened{false};

// The watcher's handler of the terminal: its bytes decoded into keys; an escape alone for a
// while is the Esc key. The watcher's thread's own.
struct TerminalReader {
  int Fd = -1;
  std::string Pending;

  bool ReadKeys() {
    char buffer[256];
    const ssize_t count = read(Fd, buffer, sizeof buffer);
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return false;  // the terminal hung up
    Pending.append(buffer, static_cast<std::size_t>(count));
    const std::string keys = terminal::DecodeKeys(Pending, false);
    if (!keys.empty()) PushKeys(keys);
    return true;
  }
  int QuietAfter() const { return Pending.empty() ? -1 : EscapeTimeoutMilliseconds; }
  void OnQuiet() { PushKeys(terminal::DecodeKeys(Pending, true)); }
};

}  // namespace

void StartTerminalKeys() {
  std::call_once(started, [] {
    const int fd = terminal::OpenControllingTerminal();
    if (fd < 0) return;
    terminal::UseRawMode();
    opened.store(true, std::memory_order_release);
    auto reader = std::make_shared<TerminalReader>();
    reader->Fd = fd;
    watcher::Watch(watcher::SourceId::Terminal,
                   {fd, [reader] { return reader->ReadKeys(); },
                    [reader] { return reader->QuietAfter(); }, [reader] { reader->OnQuiet(); }});
  });
}

void TerminalKeysAgain() {
  if (opened.load(std::memory_order_acquire)) terminal::UseRawMode();
}

}  // namespace platform::input
