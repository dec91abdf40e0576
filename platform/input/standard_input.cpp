// The console's input bytes: the standard input, read only as far as the program asks (the
// bytes of a line or a number, the keys a poll moves into the key queue) through one small
// buffer, or a text set by a test.
//
// NOTE: nothing reads the standard input ahead of the program, so memory stays flat whatever
// arrives (`</dev/zero`). The input watcher only waits for the standard input to become readable
// and then wakes the program's idle wait; the program's own thread does every read, once the
// watcher has told it that a read will not block.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "platform/input/internal.h"
#include "platform/input/input.h"
#include "platform/input/terminal.h"
#include "platform/input/watcher.h"

namespace platform::input {
namespace {

constexpr std::size_t BufferSize = 4096;
constexpr unsigned char EndOfText = 26;

struct ConsoleSource {
  std::mutex Mutex;

  // Under Mutex. Bytes[At..] are read but not yet taken; never more than BufferSize of the
  // standard input's bytes (a test's text may be longer).
  std::string Bytes;
  std::size_t At = 0;
  bool Ended = false;
  bool Captured = false;
  // A line ended by a lone carriage return: a line feed right after it belongs to that end.
  bool SkipLineFeed = false;

  // The watcher saw the standard input readable since the program last read it.
  std::atomic<bool> Ready{false};
  // Bytes are waiting in the buffer (Bytes[At..] not empty).
  std::atomic<bool> Buffered{false};
  // A key poll has looked at the standard input once; from then on the watcher tells.
  std::atomic<bool> Looked{false};
  // A test's text stands in for the standard input: it is read as text, never taken as keys.
  std::atomic<bool> CapturedText{false};
};

ConsoleSource& Source() {
  // NOTE: never destroyed: the watcher may still call in as the process ends.
  static ConsoleSource* source = new ConsoleSource;
  return *source;
}

std::atomic<void (*)()> flushBeforeWaiting{nullptr};

bool Waiting(const ConsoleSource& s) { return s.At < s.Bytes.size(); }

// Drops a line feed that completes a line end already taken; the caller holds the lock.
void DropCompletedLineEnd(ConsoleSource& s) {
  if (!Waiting(s)) return;
  if (s.SkipLineFeed && s.Bytes[s.At] == '\n') ++s.At;
  s.SkipLineFeed = false;
  s.Buffered.store(Waiting(s), std::memory_order_release);
}

// One read of the standard input into the empty buffer; the caller holds the lock and knows the
// read will not block or is willing to wait. False when the data has ended.
bool ReadMore(ConsoleSource& s, std::size_t limit) {
  s.Bytes.resize(limit);
  s.At = 0;
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, s.Bytes.data(), limit);
    if (count > 0) {
      s.Bytes.resize(static_cast<std::size_t>(count));
      break;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    s.Bytes.clear();
    // NOTE: on a terminal, Ctrl+D at the start of a line reads as nothing: it ends the data
    // for the reader, like the end-of-text mark, but the terminal stays open for keys. A hung
    // up terminal reads as nothing too, and then reports POLLHUP.
    pollfd state{STDIN_FILENO, POLLIN, 0};
    const bool hungUp = poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLNVAL | POLLERR));
    if (count == 0 && terminal::IsTerminal() && !hungUp) {
      s.Bytes.assign(1, static_cast<char>(EndOfText));
      break;
    }
    s.Ended = true;
    break;
  }
  s.Buffered.store(Waiting(s), std::memory_order_release);
  return !s.Ended;
}

bool ReadableNow() {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

// The watcher's notice that the standard input is readable: once, until armed again.
bool StandardInputReadable() {
  ConsoleSource& s = Source();
  {
    std::lock_guard lock(s.Mutex);
    s.Ready.store(true, std::memory_order_release);
  }
  input::NotifyInput();
  return false;
}

// The watcher's last notice has been acted on: asks it to tell when the standard input is
// readable again, unless bytes are still buffered or the data has ended. The caller holds the
// lock.
void ArmWatcher(ConsoleSource& s) {
  s.Ready.store(false, std::memory_order_relaxed);
  if (s.Captured || s.Ended || Waiting(s)) return;
  input::watcher::Watch(input::watcher::SourceId::StandardInput,
                        {STDIN_FILENO, StandardInputReadable, nullptr, nullptr});
}

}  // namespace

int ConsolePeekByte() {
  ConsoleSource& s = Source();
  {
    std::lock_guard lock(s.Mutex);
    DropCompletedLineEnd(s);
    if (Waiting(s)) return static_cast<unsigned char>(s.Bytes[s.At]);
    if (s.Captured || s.Ended) return -1;
  }
  // Waiting for typed text: the person sees what they type, and the prompt before it.
  if (terminal::IsTerminal()) terminal::UseCookedMode();
  if (void (*flush)() = flushBeforeWaiting.load()) flush();
  std::lock_guard lock(s.Mutex);
  while (!Waiting(s) && !s.Ended) {
    ReadMore(s, BufferSize);
    DropCompletedLineEnd(s);
  }
  s.Ready.store(false, std::memory_order_relaxed);
  return Waiting(s) ? static_cast<unsigned char>(s.Bytes[s.At]) : -1;
}

void ConsoleTakeByte() {
  ConsoleSource& s = Source();
  std::lock_guard lock(s.Mutex);
  if (Waiting(s)) ++s.At;
  s.Buffered.store(Waiting(s), std::memory_order_release);
}

void ConsoleSkipLineFeed() {
  ConsoleSource& s = Source();
  std::lock_guard lock(s.Mutex);
  s.SkipLineFeed = true;
  DropCompletedLineEnd(s);
}

bool ConsoleKeysMayWait() {
  const ConsoleSource& s = Source();
  if (s.CapturedText.load(std::memory_order_acquire)) return false;
  if (!s.Looked.load(std::memory_order_acquire)) return true;
  return s.Buffered.load(std::memory_order_acquire) || s.Ready.load(std::memory_order_acquire);
}

std::string ConsoleTakeAvailable(std::size_t limit) {
  ConsoleSource& s = Source();
  std::lock_guard lock(s.Mutex);
  std::string taken;
  if (limit == 0 || s.Captured) return taken;
  DropCompletedLineEnd(s);
  // NOTE: the first look reads what is there already (keys typed or piped before the program
  // started); after it the watcher says when more has come.
  const bool firstLook = !s.Looked.exchange(true);
  if (!Waiting(s) && !s.Captured && !s.Ended &&
      (s.Ready.load(std::memory_order_acquire) || firstLook) && ReadableNow()) {
    ReadMore(s, std::min(limit, BufferSize));
    DropCompletedLineEnd(s);
  }
  const std::size_t count = std::min(limit, s.Bytes.size() - s.At);
  taken.assign(s.Bytes, s.At, count);
  s.At += count;
  s.Buffered.store(Waiting(s), std::memory_order_release);
  ArmWatcher(s);
  return taken;
}

void UseCapturedConsole(std::string input) {
  ConsoleSource& s = Source();
  {
    std::lock_guard lock(s.Mutex);
    s.Captured = true;
    s.CapturedText.store(true);
    s.Bytes = std::move(input);
    s.At = 0;
    s.Ended = true;
    s.SkipLineFeed = false;
    s.Ready.store(false);
    s.Buffered.store(Waiting(s));
  }
  input::NotifyInput();
}

void UseProcessConsole() {
  terminal::Redetect();
  ConsoleSource& s = Source();
  {
    std::lock_guard lock(s.Mutex);
    s.Captured = false;
    s.CapturedText.store(false);
    s.Bytes.clear();
    s.At = 0;
    s.Ended = false;
    s.SkipLineFeed = false;
    s.Looked.store(false);
    s.Ready.store(false);
    s.Buffered.store(false);
  }
  input::NotifyInput();
}

void BeforeWaitingForText(void (*flush)()) { flushBeforeWaiting.store(flush); }

bool ConsoleCaptured() {
  ConsoleSource& s = Source();
  std::lock_guard lock(s.Mutex);
  return s.Captured;
}

}  // namespace platform::input
