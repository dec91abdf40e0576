// The frame exchange between the program's thread and the window's main thread.
#include "platform/display/window_frames.h"

#include <algorithm>

namespace platform::display {

void FrameExchange::Reset() {
  std::lock_guard lock(mutex_);
  asked_.store(false, std::memory_order_relaxed);
  published_ = false;
  frontCounter_ = 0;
  lastPublishedCounter_ = 0;
  everPublished_ = false;
  askedAt_.reset();
}

void FrameExchange::Ask(Clock::time_point now) {
  if (!askedAt_) askedAt_ = now;
  asked_.store(true, std::memory_order_release);
}

bool FrameExchange::Overdue(Clock::time_point now) const {
  return askedAt_ && now - *askedAt_ >= kAnswerWithin;
}

bool FrameExchange::Take(std::vector<std::uint8_t>& frame, std::uint64_t& counter) {
  std::lock_guard lock(mutex_);
  if (!published_) return false;
  published_ = false;
  frame.swap(front_);
  counter = frontCounter_;
  askedAt_.reset();
  return true;
}

void FrameExchange::Publish(const Screen& screen, bool evenUnasked) {
  const std::uint64_t counter = screen.DrawingCounter.load(std::memory_order_relaxed);
  if (!asked_.load(std::memory_order_acquire) &&
      !(evenUnasked && (!everPublished_ || counter != lastPublishedCounter_)))
    return;
  std::lock_guard lock(mutex_);
  asked_.store(false, std::memory_order_relaxed);
  // NOTE: the buffer handed back by the last take is reused; it is only allocated anew when
  // the screen's size changes.
  front_.resize(screen.Pixels.size());
  std::copy(screen.Pixels.begin(), screen.Pixels.end(), front_.begin());
  frontCounter_ = counter;
  published_ = true;
  lastPublishedCounter_ = counter;
  everPublished_ = true;
}

}  // namespace platform::display
