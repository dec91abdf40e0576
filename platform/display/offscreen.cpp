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
  bool Open(Screen&, const std::string&, std::string&) override { return true; }
  void Close() override {}
  void Poll() override {}
  void Pause(unsigned milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool HasMouse() const override { return false; }
  void HidePointer() override {}
};

}  // namespace

Display& OffscreenDisplay() {
  static Offscreen display;
  return display;
}

}  // namespace platform::display
