// The off-screen display: no window and no mouse; the screens live only in memory (and the
// graphics screen in the snapshot PNG); the standard input's bytes are the keys. The program
// runs on the calling thread.
#include <chrono>
#include <thread>

#include "platform/display/display.h"

namespace platform::display {
namespace {

// What the off-screen displays show, for tests; the program's thread's own.
const Screen* shownScreen = nullptr;
std::string shownTitle;

class Offscreen final : public Display {
 public:
  explicit Offscreen(bool windowLike) : windowLike_(windowLike) {}
  int Run(const std::function<int()>& program) override { return program(); }
  bool Show(Screen& screen, const std::string& title, std::string&) override {
    shown_ = &screen;
    shownScreen = &screen;
    shownTitle = title;
    return true;
  }
  void Close() override {
    shown_ = nullptr;
    shownScreen = nullptr;
  }
  bool KeepShowingAtEnd(const std::string& title, int) override {
    if (!windowLike_ || shown_ == nullptr) return false;
    shownTitle = title;
    return true;
  }
  bool StandardInputIsKeys() const override { return !windowLike_; }
  // Nobody looks at the screen but a snapshot taken at a stop from another thread.
  void Poll() override {
    if (shown_ != nullptr) shown_->Frames.AtPoll(*shown_);
  }
  void Pause(unsigned milliseconds) override {
    if (shown_ != nullptr)
      shown_->Frames.Pause(*shown_, std::chrono::milliseconds(milliseconds), false);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool HasMouse() const override { return false; }
  void HidePointer() override {}

 private:
  const bool windowLike_;
  Screen* shown_ = nullptr;  // the program's thread's own
};

}  // namespace

const Screen* OffscreenShownScreen() { return shownScreen; }
std::string OffscreenShownTitle() { return shownTitle; }

Display& OffscreenDisplay() {
  static Offscreen display(false);
  return display;
}

Display& WindowLikeOffscreenDisplay() {
  static Offscreen display(true);
  return display;
}

}  // namespace platform::display
