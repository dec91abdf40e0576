// A sleep until input arrives, for a display with no event queue of its own to sleep in (the
// off-screen display, the window before it has a window): a condition that Wake notifies.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/core/display_calls.h"

namespace platform::display {

class Sleeper {
 public:
  void Sleep(const std::function<bool()>& arrived, WaitDeadline deadline) {
    std::unique_lock lock(mutex_);
    if (deadline)
      changed_.wait_until(lock, *deadline, arrived);
    else
      changed_.wait(lock, arrived);
  }
  // NOTE: the lock is taken before the notice, so a sleeper is either still to look at
  // arrived() or already waiting: the notice is never lost.
  void Wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace platform::display
