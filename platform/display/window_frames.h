// The frames the program's thread hands the window's main thread, so the window shows the
// screen as it stood at one of the program's polls, never half-way through a drawing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/display/display.h"

namespace platform::display {

// The main thread asks for a frame at a refresh on which the screen has changed; the program's
// thread answers at its next poll by copying the screen into the front buffer; the main thread
// takes it at its next refresh by swapping buffers. The program never waits for the main
// thread: the mutex is held by the program only for its copy and by the main thread only for
// the swap.
class FrameExchange {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a request may go unanswered before the main thread copies the screen itself, so
  // that long drawing without polls still shows its progress.
  static constexpr auto kAnswerWithin = std::chrono::milliseconds(100);

  // Main thread, with the program's thread waiting for it (a screen newly shown): forget every
  // request and frame.
  void Reset();
  // Main thread: asks for a frame; a request already waiting keeps its age.
  void Ask(Clock::time_point now);
  // Main thread: whether a request has waited longer than kAnswerWithin.
  bool Overdue(Clock::time_point now) const;
  // Main thread: the newest published frame swapped into `frame`, with the drawing counter it
  // was copied at; false when none was published since the last take.
  bool Take(std::vector<std::uint8_t>& frame, std::uint64_t& counter);

  // Program's thread, at every poll: copies the screen when a frame is asked for; one atomic
  // read otherwise. With evenUnasked, also when the screen has changed since the last copy (a
  // pause: the program will not poll again for a while).
  void Publish(const Screen& screen, bool evenUnasked = false);

 private:
  std::atomic<bool> asked_{false};
  std::mutex mutex_;
  // Under mutex_.
  std::vector<std::uint8_t> front_;
  std::uint64_t frontCounter_ = 0;
  bool published_ = false;
  // The program's thread's own.
  std::uint64_t lastPublishedCounter_ = 0;
  bool everPublished_ = false;
  // The main thread's own.
  std::optional<Clock::time_point> askedAt_;
};

}  // namespace platform::display
