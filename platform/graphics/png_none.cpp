// The web build's snapshot: none, for a page saves its screen with its own button.
#include "platform/graphics/device.h"

namespace platform::graphics {

bool WritePng(const display::Screen&, const std::string&, std::string& whyNot) {
  whyNot = "a page saves its screen with its own button";
  return false;
}

}  // namespace platform::graphics
