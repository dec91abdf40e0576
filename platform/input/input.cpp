// The program's input: one queue of keys fed by the terminal, the standard input and the
// window; the console's input bytes that line reading and the keyboard share; the brief idle
// wait of polling loops; and the test's poll hook.
//
// NOTE: the standard input is read by one background thread into one buffer. Line and number
// reading take bytes from its head; a key poll moves whatever has arrived into the key queue.
// So a program can read a line (a file name) and then see the bytes after it as keys, and a
// poll never blocks.
#include "platform/input/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/input/terminal.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// NOTE: an escape byte with nothing after it for this long is the Esc key, not the start of a
// cursor or function key's sequence.
constexpr auto EscapeTimeout = std::chrono::milliseconds(30);
constexpr int IdleStreakBeforeLongWait = 20;

struct InputState {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::uint64_t Generation = 0;  // moves on with every input event

  std::deque<char> Keys;

  // The console's input bytes not yet read as text or taken as keys.
  std::deque<unsigned char> ConsoleBytes;
  bool ConsoleEnded = false;
  bool Captured = false;
  bool ReaderStarted = false;
  Clock::time_point LastArrival{};
  std::string PendingEscape;  // raw terminal bytes of an unfinished escape sequence

  std::uint64_t IdleGeneration = 0;
  std::uint64_t IdleDrawingCounter = 0;
  int IdleStreak = 0;  // polls in a row that found nothing new

  std::function<void()> PollHook;

  input::PointerGeometrySetting Pointer;
};

InputState& State() {
  // NOTE: never destroyed: the reader thread may still be blocked in read() as the process ends.
  static InputState* state = new InputState;
  return *state;
}

void Announce(InputState& s) {
  ++s.Generation;
  s.Changed.notify_all();
}

void AppendConsoleBytes(const unsigned char* bytes, std::size_t count) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.Captured) return;
  s.ConsoleBytes.insert(s.ConsoleBytes.end(), bytes, bytes + count);
  s.LastArrival = Clock::now();
  Announce(s);
}

void EndConsoleInput() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.ConsoleEnded = true;
  Announce(s);
}

void ReadStandardInput(bool fromTerminal) {
  unsigned char buffer[4096];
  for (;;) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int polled = poll(&ready, 1, -1);
    if (polled < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready.revents & POLLNVAL) break;
    ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      break;
    }
    if (count == 0) {
      // NOTE: on a terminal, Ctrl+D at the start of a line ends the console's data for the
      // reader, like the end-of-text mark, but the terminal stays open for keys.
      if (fromTerminal && !(ready.revents & POLLHUP)) {
        const unsigned char endOfText = 26;
        AppendConsoleBytes(&endOfText, 1);
        continue;
      }
      break;
    }
    AppendConsoleBytes(buffer, static_cast<std::size_t>(count));
  }
  EndConsoleInput();
}

// Starts the reader of the standard input once; the caller holds no lock.
void EnsureReader() {
  InputState& s = State();
  {
    std::lock_guard lock(s.Mutex);
    if (s.Captured || s.ReaderStarted) return;
    s.ReaderStarted = true;
  }
  std::thread(ReadStandardInput, terminal::IsTerminal()).detach();
}

}  // namespace

namespace input {

void PushKey(char key) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Keys.push_back(key);
  Announce(s);
}

void PushKeys(std::string_view keys) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Keys.insert(s.Keys.end(), keys.begin(), keys.end());
  Announce(s);
}

void NotifyInput() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  Announce(s);
}

void IdlePoll(std::uint64_t drawingCounter) {
  InputState& s = State();
  std::unique_lock lock(s.Mutex);
  bool idle = s.Generation == s.IdleGeneration && drawingCounter == s.IdleDrawingCounter;
  s.IdleStreak = idle ? s.IdleStreak + 1 : 0;
  // NOTE: with a poll hook, a test drives the input from the polls themselves; there is nothing
  // to wait for.
  if (s.IdleStreak > 0 && !s.PollHook) {
    // NOTE: every source of input wakes the wait at once; its limit only bounds how late a
    // change that nobody announces is seen. After a few idle milliseconds the limit grows
    // from 1 to 4 ms: a long wait costs less than half as much and still sees input in time.
    auto limit = std::chrono::milliseconds(s.IdleStreak > IdleStreakBeforeLongWait ? 4 : 1);
    std::uint64_t seen = s.Generation;
    s.Changed.wait_for(lock, limit, [&] { return s.Generation != seen; });
  }
  s.IdleGeneration = s.Generation;
  s.IdleDrawingCounter = drawingCounter;
}

PointerGeometrySetting PointerGeometry() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  return s.Pointer;
}

}  // namespace input

// Stores the program's pointer geometry for the window.
void SetMousePointerGeometry(int originX, int originY, int stepX, int stepY) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Pointer = {true, originX, originY, stepX, stepY};
  Announce(s);
}

namespace detail {

int ConsolePeekByte() {
  InputState& s = State();
  bool fromTerminal = false;
  {
    std::lock_guard lock(s.Mutex);
    if (s.Captured) return s.ConsoleBytes.empty() ? -1 : s.ConsoleBytes.front();
    if (!s.ConsoleBytes.empty()) return s.ConsoleBytes.front();
    if (s.ConsoleEnded) return -1;
    fromTerminal = terminal::IsTerminal();
  }
  // Waiting for typed text: the person sees what they type, and the prompt before it.
  if (fromTerminal) terminal::UseCookedMode();
  FlushConsole();
  EnsureReader();
  std::unique_lock lock(s.Mutex);
  s.Changed.wait(lock, [&] { return !s.ConsoleBytes.empty() || s.ConsoleEnded || s.Captured; });
  return s.ConsoleBytes.empty() ? -1 : s.ConsoleBytes.front();
}

void ConsoleTakeByte() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  if (!s.ConsoleBytes.empty()) s.ConsoleBytes.pop_front();
}

void UseCapturedConsole(std::string input) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Captured = true;
  s.ConsoleBytes.assign(input.begin(), input.end());
  s.ConsoleEnded = true;
  s.PendingEscape.clear();
  Announce(s);
}

void UseProcessConsole() {
  terminal::Redetect();
  InputState& s = State();
  {
    std::lock_guard lock(s.Mutex);
    s.Captured = false;
    s.ConsoleBytes.clear();
    s.ConsoleEnded = false;
    s.PendingEscape.clear();
    s.ReaderStarted = false;
    Announce(s);
  }
  CaptureConsoleOutput(false);
}

bool ConsoleCaptured() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  return s.Captured;
}

void PumpConsoleKeys() {
  InputState& s = State();
  {
    std::lock_guard lock(s.Mutex);
    if (s.Captured) return;
  }
  bool fromTerminal = terminal::IsTerminal();
  if (fromTerminal) terminal::UseRawMode();
  EnsureReader();
  std::lock_guard lock(s.Mutex);
  if (s.ConsoleBytes.empty() && s.PendingEscape.empty()) return;
  std::string bytes(s.ConsoleBytes.begin(), s.ConsoleBytes.end());
  s.ConsoleBytes.clear();
  if (fromTerminal) {
    s.PendingEscape += bytes;
    bool timedOut = Clock::now() - s.LastArrival >= EscapeTimeout;
    bytes = terminal::DecodeKeys(s.PendingEscape, timedOut);
  }
  if (bytes.empty()) return;
  s.Keys.insert(s.Keys.end(), bytes.begin(), bytes.end());
  Announce(s);
}

bool KeyWaiting() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  return !s.Keys.empty();
}

std::optional<char> TakeKey() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.Keys.empty()) return std::nullopt;
  char key = s.Keys.front();
  s.Keys.pop_front();
  return key;
}

void WaitForInput(unsigned milliseconds) {
  InputState& s = State();
  std::unique_lock lock(s.Mutex);
  std::uint64_t seen = s.Generation;
  s.Changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                     [&] { return s.Generation != seen; });
}

void ResetInput() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.Keys.clear();
  s.PendingEscape.clear();
  s.PollHook = nullptr;
  s.Pointer = {};
  Announce(s);
}

void SetPollHook(std::function<void()> hook) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.PollHook = std::move(hook);
}

bool HasPollHook() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  return static_cast<bool>(s.PollHook);
}

void RunPollHook() {
  std::function<void()> hook;
  {
    InputState& s = State();
    std::lock_guard lock(s.Mutex);
    hook = s.PollHook;
  }
  if (hook) hook();
}

}  // namespace detail
}  // namespace platform
