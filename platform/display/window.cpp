// Placeholder until the SDL window lands: the off-screen display.
#include "platform/display/display.h"

namespace platform::display {
Display& WindowDisplay() { return OffscreenDisplay(); }
}  // namespace platform::display
