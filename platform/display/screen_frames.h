// Whole frames of the screen, handed by the thread that draws to the threads that show or save
// it (the window's main thread, a snapshot taken at a stop from another thread). Only the
// drawing thread ever reads the screen's pixels; everyone else sees copies it made at a moment
// when the screen was whole, so no frame is ever half drawn and every read is ordered.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::display {

struct Screen;

// A run of changed screen rows, first to last.
struct RowSpan {
  int First = 0;
  int Last = 0;
};

// A frame as published: its pixels, size and the drawing counter it was copied at.
struct Frame {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
  std::uint64_t Counter = 0;
};

// A watcher asks for a frame; the drawing thread answers at its next poll (a whole frame by
// the program's own rhythm) by copying the screen under the mutex. A request left unanswered
// for a while is hurried: then the next drawing operation answers too, so drawing that never
// polls still shows. The drawing thread never waits for a watcher: the mutex is held only for
// a copy. Each check on the drawing thread's side is one atomic read while nobody asks.
class FrameExchange {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a request waits for a poll before the drawing operations answer it.
  static constexpr auto kAnswerWithin = std::chrono::milliseconds(100);

  // ---- The drawing thread ------------------------------------------------------------------
  // After each drawing operation (the screen's counter already advanced).
  void AfterDrawing(const Screen& screen) {
    if (signals_.load(std::memory_order_seq_cst) != 0) AfterDrawingSlow(screen);
  }
  // At each poll of the program (keys, mouse, clock).
  void AtPoll(const Screen& screen) {
    if (signals_.load(std::memory_order_acquire) != 0) AtPollSlow(screen);
  }
  // A pause of the program: publishes the screen when it changed since the last frame (the
  // program will not poll for a while), then sleeps, answering requests meanwhile.
  void Pause(const Screen& screen, std::chrono::milliseconds length, bool publishFirst);

  // ---- Watchers ------------------------------------------------------------------------------
  // Called, from the drawing thread, after each frame is published and when a resting watcher
  // is to wake. Set while the drawing thread waits for the watcher (a screen newly shown).
  using Waker = void (*)(void* context);
  void SetWaker(Waker waker, void* context);
  // Forgets every request and frame (a screen newly shown; the drawing thread waits).
  void Reset();

  // Asks for a frame; a request already waiting keeps its age. True when newly asked.
  bool Ask(Clock::time_point now);
  // Whether a request is waiting unanswered.
  bool Asked() const;
  // When a waiting request is to be hurried; nothing when none waits.
  std::optional<Clock::time_point> HurryAt() const;
  // Lets the drawing operations answer the waiting request.
  void Hurry();
  // The newest frame, when it is newer than the one in `frame`: the rows that differ are
  // copied into it and listed in `changed` (all of them when the size changed).
  bool TakeNewer(Frame& frame, std::vector<RowSpan>& changed);
  // A watcher with nothing to show rests until the screen is drawn on again; false (and no
  // rest) when it has been drawn on since `presentedCounter` or a frame is waiting.
  bool Rest(const Screen& screen, std::uint64_t presentedCounter);

  // From any thread but the drawing one: a whole frame, as soon as the drawing thread answers
  // (within `patience` at a poll, as long again at a drawing operation), else the newest one
  // published before. False when none has ever been published. `nudge`, when given, is
  // called once the request stands: it wakes a drawing thread that sleeps waiting for input.
  bool WaitForFrame(Frame& frame, std::chrono::milliseconds patience,
                    void (*nudge)() = nullptr);

 private:
  enum : unsigned {
    kAsked = 1,     // answer at the next poll
    kHurried = 2,   // answer at the next drawing operation
    kResting = 4,   // a watcher sleeps until the screen is drawn on
  };
  void AfterDrawingSlow(const Screen& screen);
  void AtPollSlow(const Screen& screen);
  void Publish(const Screen& screen);
  void WakeWatcher();

  std::atomic<unsigned> signals_{0};
  std::atomic<Waker> waker_{nullptr};
  std::atomic<void*> wakerContext_{nullptr};
  mutable std::mutex mutex_;
  std::condition_variable published_;
  // Under mutex_.
  Frame newest_;
  std::uint64_t serial_ = 0;  // frames published since the reset
  std::optional<Clock::time_point> askedAt_;
  // The drawing thread's own.
  std::uint64_t lastPublishedCounter_ = 0;
  bool everPublished_ = false;
  // The main watcher's own: the serial of the frame it took last.
  std::uint64_t takenSerial_ = 0;
};

}  // namespace platform::display
