// The off-screen display: no window and no mouse; the screen lives only in memory (and in the
// snapshot PNG). The program runs on the calling thread.
#include <chrono>
#include <thread>

#include "platform/display/display.h"

namespace platform::display {
namespace {

class Offscreen final : public Display {
 public:
  int Run(const std::function<int()>& program) override { return program(); }
  bool Open(Screen& screen, const std::string&, std::string&) override {
    shown_ = &screen;
    return true;
  }
  void Close() override { shown_ = nullptr; }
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
  Screen* shown_ = nullptr;  // the program's thread's own
};

}  // namespace

Display& OffscreenDisplay() {
  static Offscreen display;
  return display;
}

}  // namespace platform::display
