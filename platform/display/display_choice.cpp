// The choice of display: BGI_DISPLAY=headless for the off-screen one, else the window; read
// once. Tests may put a display of their own in its place.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/display.h"

namespace platform::display {
namespace {

std::atomic<Display*> overridden{nullptr};

Display& EnvironmentChoice() {
  static Display& chosen = [] () -> Display& {
    const char* setting = std::getenv("BGI_DISPLAY");
    if (setting != nullptr && std::strcmp(setting, "headless") == 0) return OffscreenDisplay();
    if (setting != nullptr && *setting != '\0')
      std::fprintf(stderr, "BGI_DISPLAY=%s is not known: the window is used (headless runs "
                           "without one)\n", setting);
    return WindowDisplay();
  }();
  return chosen;
}

}  // namespace

Display& CurrentDisplay() {
  if (Display* display = overridden.load(std::memory_order_acquire)) return *display;
  return EnvironmentChoice();
}

void OverrideDisplay(Display* display) { overridden.store(display, std::memory_order_release); }

}  // namespace platform::display
