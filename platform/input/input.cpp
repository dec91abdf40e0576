// The program's input: one queue of keys fed by the terminal, the standard input and the
// window; the idle wait of polling loops; and the test's poll hook.
//
// NOTE: a poll that finds nothing new is a few atomic loads: no lock, no system call. Every
// source of input moves the generation on and wakes a waiting poll, so a waiting program sleeps
// until something happens, with no periodic wake-up.
#include "platform/input/input.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "platform/input.h"
#include "platform/core/display_calls.h"
#include "platform/input/terminal.h"
#include "platform/core/stop.h"
#include "platform/input/internal.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// NOTE: an escape byte with nothing after it for this long is the Esc key, not the start of a
// cursor or function key's sequence.
constexpr auto EscapeTimeout = std::chrono::milliseconds(30);
// Keys the standard input may put in the queue; the rest wait in the standard input until the
// program takes keys (a PC's keyboard buffer is smaller still).
constexpr std::size_t KeyQueueLimit = 64;
// A program in the background of its terminal looks this often whether it has been brought to
// the foreground, where its keys can be read.
constexpr auto BackgroundRecheck = std::chrono::milliseconds(250);
// NOTE: a few polls in a row that find nothing new are not yet a wait (after a click, a program
// reads the mouse and the keys once more before it acts): such polls pause 1 ms at most. Only
// when polls have found nothing new for this long and this many times is the program in a
// waiting loop, and it sleeps until something happens.
constexpr auto WaitingAfter = std::chrono::milliseconds(50);
constexpr int WaitingAfterPolls = 40;
constexpr auto ShortPause = std::chrono::milliseconds(1);

struct InputState {
  std::mutex Mutex;
  // Moves on with every input event; a waiting poll sleeps until it moves.
  std::atomic<std::uint64_t> Generation{0};

  std::deque<char> Keys;  // under Mutex
  std::atomic<std::size_t> KeyCount{0};

  // The program's thread's own: raw terminal bytes of an unfinished escape sequence, and when
  // its last byte came.
  std::string PendingEscape;
  Clock::time_point LastArrival{};

  // The program's thread's own: what the last poll saw.
  std::uint64_t IdleGeneration = 0;
  std::uint64_t IdleDrawingCounter = 0;
  std::optional<Clock::time_point> IdleSince;  // the first of the polls that found nothing new
  int IdlePolls = 0;                            // how many they are
  std::atomic<bool> ClockRead{false};

  std::function<void()> PollHook;  // under Mutex
  std::atomic<bool> HasPollHook{false};

  input::PointerGeometrySetting Pointer;  // under Mutex
  std::atomic<unsigned> PointerSerial{0};  // moves on with every change of Pointer
};

InputState& State() {
  // NOTE: never destroyed: another thread may still push a key as the process ends.
  static InputState* state = new InputState;
  return *state;
}

// NOTE: the generation moves on before the display is woken, and a waiting display looks at
// it after it has made itself wakeable: the notice is never lost.
void Announce(InputState& s) {
  s.Generation.fetch_add(1, std::memory_order_seq_cst);
  display::WakeDisplay();
}

// Sleeps in the display's wait until the generation moves on from `seen` or the deadline
// passes.
void SleepUntilNew(InputState& s, std::uint64_t seen, std::optional<Clock::time_point> deadline) {
  display::WaitForInput(
      [&] { return s.Generation.load(std::memory_order_seq_cst) != seen; }, deadline);
}

// The latest moment a waiting poll may sleep to: when a lone Esc becomes a key, when the clock a
// program watches shows its next hundredth, when a background program looks for the foreground
// again. None when only input can change anything.
std::optional<Clock::time_point> WakeDeadline(InputState& s) {
  std::optional<Clock::time_point> deadline;
  auto earliest = [&](Clock::time_point t) { deadline = deadline ? std::min(*deadline, t) : t; };
  if (!s.PendingEscape.empty()) earliest(s.LastArrival + EscapeTimeout);
  if (s.ClockRead.exchange(false, std::memory_order_relaxed)) {
    // NOTE: GetTime counts hundredths of the wall clock: nothing a clock-watching loop can see
    // changes before the next one begins.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredth = std::chrono::milliseconds(10);
    earliest(Clock::now() + (hundredth - now % hundredth));
  }
  if (terminal::IsTerminal() && terminal::InBackground()) earliest(Clock::now() + BackgroundRecheck);
  return deadline;
}

void AppendKeys(InputState& s, std::string_view keys) {
  if (keys.empty()) return;
  {
    std::lock_guard lock(s.Mutex);
    s.Keys.insert(s.Keys.end(), keys.begin(), keys.end());
    s.KeyCount.store(s.Keys.size(), std::memory_order_release);
  }
  Announce(s);
}

}  // namespace

namespace input {

void PushKey(char key) { AppendKeys(State(), std::string_view(&key, 1)); }

void PushKeys(std::string_view keys) { AppendKeys(State(), keys); }

void NotifyInput() { Announce(State()); }

bool IdlePoll(std::uint64_t drawingCounter) {
  InputState& s = State();
  const std::uint64_t generation = s.Generation.load(std::memory_order_acquire);
  const bool idle = generation == s.IdleGeneration && drawingCounter == s.IdleDrawingCounter;
  s.IdleGeneration = generation;
  s.IdleDrawingCounter = drawingCounter;
  if (!idle) {
    s.IdleSince.reset();
    s.IdlePolls = 0;
    return false;
  }
  // NOTE: with a poll hook, a test drives the input from the polls themselves; there is nothing
  // to wait for.
  if (s.HasPollHook.load(std::memory_order_acquire)) return false;
  const auto now = Clock::now();
  if (!s.IdleSince) s.IdleSince = now;
  ++s.IdlePolls;
  std::optional<Clock::time_point> deadline = WakeDeadline(s);
  if (now - *s.IdleSince < WaitingAfter || s.IdlePolls < WaitingAfterPolls)
    deadline = std::min(deadline.value_or(now + ShortPause), now + ShortPause);
  // NOTE: what woke the sleep counts as new at the next poll too, so every poll of the loop
  // looks at it before the program sleeps again.
  SleepUntilNew(s, generation, deadline);
  core::ExitIfRequested();
  return true;
}

unsigned PointerGeometrySerial() {
  return State().PointerSerial.load(std::memory_order_acquire);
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
  {
    std::lock_guard lock(s.Mutex);
    s.Pointer = {true, originX, originY, stepX, stepY};
  }
  s.PointerSerial.fetch_add(1, std::memory_order_release);
  Announce(s);
}

namespace input {

void NoteClockRead() { State().ClockRead.store(true, std::memory_order_relaxed); }

void PumpConsoleKeys() {
  InputState& s = State();
  const bool fromTerminal = terminal::IsTerminal();
  // NOTE: in the window a standard input that is not the terminal is a file the program may
  // read (nbody < scenario.scn), not keys.
  if (!fromTerminal && !StandardInputIsKeys()) return;
  if (fromTerminal && !terminal::RawModeSettled()) terminal::UseRawMode();
  if (!ConsoleKeysMayWait() && s.PendingEscape.empty()) return;
  // NOTE: a program in the background of its terminal must not read it (the terminal would
  // stop it); its keys are read once it is in the foreground.
  if (fromTerminal && terminal::InBackground()) return;
  const std::size_t room = KeyQueueLimit - std::min(KeyQueueLimit, s.KeyCount.load());
  std::string bytes = ConsoleTakeAvailable(room);
  if (fromTerminal) {
    if (!bytes.empty()) s.LastArrival = Clock::now();
    s.PendingEscape += bytes;
    const bool timedOut = Clock::now() - s.LastArrival >= EscapeTimeout;
    bytes = terminal::DecodeKeys(s.PendingEscape, timedOut);
  }
  AppendKeys(s, bytes);
}

namespace {
// NOTE: read by every key poll.
std::atomic<bool> standardInputIsKeys{true};
}  // namespace

void SetStandardInputIsKeys(bool keys) { standardInputIsKeys.store(keys); }
bool StandardInputIsKeys() { return standardInputIsKeys.load(std::memory_order_acquire); }

bool KeyWaiting() { return State().KeyCount.load(std::memory_order_acquire) > 0; }

std::optional<char> TakeKey() {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.Keys.empty()) return std::nullopt;
  char key = s.Keys.front();
  s.Keys.pop_front();
  s.KeyCount.store(s.Keys.size(), std::memory_order_release);
  return key;
}

void ResetInput() {
  InputState& s = State();
  {
    std::lock_guard lock(s.Mutex);
    s.Keys.clear();
    s.KeyCount.store(0);
    s.PollHook = nullptr;
    s.HasPollHook.store(false);
    s.Pointer = {};
  }
  s.PointerSerial.fetch_add(1, std::memory_order_release);
  s.PendingEscape.clear();
  s.ClockRead.store(false);
  s.IdleSince.reset();
  s.IdlePolls = 0;
  Announce(s);
}

void SetPollHook(std::function<void()> hook) {
  InputState& s = State();
  std::lock_guard lock(s.Mutex);
  s.HasPollHook.store(static_cast<bool>(hook));
  s.PollHook = std::move(hook);
}

bool HasPollHook() { return State().HasPollHook.load(std::memory_order_acquire); }

void RunPollHook() {
  InputState& s = State();
  if (!s.HasPollHook.load(std::memory_order_acquire)) return;
  std::function<void()> hook;
  {
    std::lock_guard lock(s.Mutex);
    hook = s.PollHook;
  }
  if (hook) hook();
}

}  // namespace input
}  // namespace platform
