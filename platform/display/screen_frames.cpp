// The frame exchange between the drawing thread and the threads that show or save the screen.
#include "platform/display/screen_frames.h"

#include <algorithm>
#include <cstring>

#include "platform/display/display.h"

namespace platform::display {

void FrameExchange::AfterDrawingSlow(const Screen& screen) {
  const unsigned signals = signals_.load(std::memory_order_seq_cst);
  if (signals & kHurried) Publish(screen);
  if ((signals & kResting) && (signals_.fetch_and(~kResting) & kResting)) WakeWatcher();
}

void FrameExchange::AtPollSlow(const Screen& screen) {
  const unsigned signals = signals_.load(std::memory_order_acquire);
  if (signals & (kAsked | kHurried)) Publish(screen);
  // NOTE: a resting watcher is woken by the drawing operations themselves; a poll finds it
  // resting only when nothing was drawn since it went to rest.
}

void FrameExchange::Pause(const Screen& screen, std::chrono::milliseconds length,
                          bool publishFirst) {
  const std::uint64_t counter = screen.DrawingCounter.load(std::memory_order_acquire);
  if (publishFirst && (!everPublished_ || counter != lastPublishedCounter_))
    Publish(screen);
  else
    AtPoll(screen);
  // Asleep, yet a request is answered at once: nothing is drawn meanwhile, so the screen is
  // whole.
  const auto end = Clock::now() + length;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (signals_.load(std::memory_order_acquire) & (kAsked | kHurried)) {
      lock.unlock();
      Publish(screen);
      lock.lock();
      continue;
    }
    if (published_.wait_until(lock, end) == std::cv_status::timeout) return;
  }
}

void FrameExchange::Publish(const Screen& screen) {
  {
    std::lock_guard lock(mutex_);
    // NOTE: a resting watcher is woken below in any case.
    signals_.fetch_and(~(kAsked | kHurried | kResting), std::memory_order_acq_rel);
    askedAt_.reset();
    newest_.Width = screen.Width;
    newest_.Height = screen.Height;
    // NOTE: the buffer is reused; it is only allocated anew when the screen's size changes.
    newest_.Pixels.resize(screen.Pixels.size());
    std::copy(screen.Pixels.begin(), screen.Pixels.end(), newest_.Pixels.begin());
    newest_.Counter = screen.DrawingCounter.load(std::memory_order_acquire);
    ++serial_;
    lastPublishedCounter_ = newest_.Counter;
    everPublished_ = true;
  }
  published_.notify_all();
  WakeWatcher();
}

void FrameExchange::WakeWatcher() {
  if (Waker waker = waker_.load(std::memory_order_acquire))
    waker(wakerContext_.load(std::memory_order_acquire));
}

void FrameExchange::SetWaker(Waker waker, void* context) {
  wakerContext_.store(context, std::memory_order_release);
  waker_.store(waker, std::memory_order_release);
}

void FrameExchange::Reset() {
  std::lock_guard lock(mutex_);
  signals_.store(0, std::memory_order_release);
  askedAt_.reset();
  newest_ = Frame{};
  serial_ = 0;
  takenSerial_ = 0;
  lastPublishedCounter_ = 0;
  everPublished_ = false;
}

bool FrameExchange::Ask(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (askedAt_) return false;
  askedAt_ = now;
  signals_.fetch_or(kAsked, std::memory_order_acq_rel);
  // A pause answers at once.
  published_.notify_all();
  return true;
}

bool FrameExchange::Asked() const {
  std::lock_guard lock(mutex_);
  return askedAt_.has_value();
}

std::optional<FrameExchange::Clock::time_point> FrameExchange::HurryAt() const {
  std::lock_guard lock(mutex_);
  if (!askedAt_) return std::nullopt;
  return *askedAt_ + kAnswerWithin;
}

void FrameExchange::Hurry() {
  std::lock_guard lock(mutex_);
  if (askedAt_) signals_.fetch_or(kHurried, std::memory_order_acq_rel);
  published_.notify_all();
}

bool FrameExchange::TakeNewer(Frame& frame, std::vector<RowSpan>& changed) {
  changed.clear();
  std::lock_guard lock(mutex_);
  if (serial_ == takenSerial_ || newest_.Pixels.empty()) return false;
  takenSerial_ = serial_;
  frame.Counter = newest_.Counter;
  if (frame.Width != newest_.Width || frame.Height != newest_.Height ||
      frame.Pixels.size() != newest_.Pixels.size()) {
    frame.Width = newest_.Width;
    frame.Height = newest_.Height;
    frame.Pixels = newest_.Pixels;
    if (frame.Height > 0) changed.push_back({0, frame.Height - 1});
    return true;
  }
  const auto width = static_cast<std::size_t>(frame.Width);
  for (int row = 0; row < frame.Height; ++row) {
    std::uint8_t* to = frame.Pixels.data() + row * width;
    const std::uint8_t* from = newest_.Pixels.data() + row * width;
    if (std::memcmp(to, from, width) == 0) continue;
    std::memcpy(to, from, width);
    if (!changed.empty() && changed.back().Last == row - 1)
      changed.back().Last = row;
    else
      changed.push_back({row, row});
  }
  return true;
}

bool FrameExchange::Rest(const Screen& screen, std::uint64_t presentedCounter) {
  {
    std::lock_guard lock(mutex_);
    if (serial_ != takenSerial_) return false;
  }
  signals_.fetch_or(kResting, std::memory_order_seq_cst);
  // NOTE: drawn on between the caller's look and the flag: the drawing thread may not have
  // seen the flag, so the rest is called off here.
  if (screen.DrawingCounter.load(std::memory_order_seq_cst) != presentedCounter) {
    signals_.fetch_and(~kResting, std::memory_order_seq_cst);
    return false;
  }
  return true;
}

bool FrameExchange::WaitForFrame(Frame& frame, std::chrono::milliseconds patience,
                                 void (*nudge)()) {
  std::unique_lock lock(mutex_);
  const std::uint64_t before = serial_;
  if (!askedAt_) askedAt_ = Clock::now();
  signals_.fetch_or(kAsked, std::memory_order_acq_rel);
  published_.notify_all();
  if (nudge != nullptr) {
    lock.unlock();
    nudge();
    lock.lock();
  }
  const auto answered = [&] { return serial_ != before; };
  if (!published_.wait_for(lock, patience, answered)) {
    signals_.fetch_or(kHurried, std::memory_order_acq_rel);
    published_.notify_all();
    published_.wait_for(lock, patience, answered);
  }
  if (newest_.Pixels.empty()) return false;
  frame = newest_;
  return true;
}

}  // namespace platform::display
