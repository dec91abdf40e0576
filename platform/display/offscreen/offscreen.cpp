// The off-screen display: no window and no mouse; the screens live only in memory (and the
// graphics screen in the snapshot PNG); the standard input's bytes are the keys.
#include <chrono>
#include <thread>

#include "platform/core/display.h"
#include "platform/display/sleeper.h"

namespace platform::display {
namespace {

// The title an off-screen display was last given, for tests; the program's thread's own.
std::string shownTitle;

class Offscreen final : public Display {
 public:
  explicit Offscreen(bool windowLike) : windowLike_(windowLike) {}
  bool Show(Screen& screen, const std::string& title, std::string&) override {
    shown_ = &screen;
    shownTitle = title;
    return true;
  }
  void Close() override { shown_ = nullptr; }
  bool KeepShowingAtEnd(const std::string& title, int) override {
    if (!windowLike_ || shown_ == nullptr) return false;
    shownTitle = title;
    return true;
  }
  void End(int) override { Close(); }
  // Nobody looks at the screen: there is nothing to present.
  void Poll() override {}
  void Pause(unsigned milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) override {
    sleeper_.Sleep(arrived, deadline);
  }
  void Wake() override { sleeper_.Wake(); }
  void HidePointer() override {}
  bool StandardInputIsKeys() const override { return !windowLike_; }

 private:
  const bool windowLike_;
  Screen* shown_ = nullptr;
  Sleeper sleeper_;
};

}  // namespace

std::string OffscreenShownTitle() { return shownTitle; }

// NOTE: the displays are never destroyed: the input watcher may still wake one as the process
// ends.
Display& OffscreenDisplay() {
  static Offscreen* display = new Offscreen(false);
  return *display;
}

Display& WindowLikeOffscreenDisplay() {
  static Offscreen* display = new Offscreen(true);
  return *display;
}

}  // namespace platform::display
