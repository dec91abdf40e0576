// Between the graphics device and the rest of the platform layer: the drawing counter that the
// polling loops watch, and the reset of the device for tests.
#pragma once

#include <cstdint>

namespace platform::graphics {

// Back to no screen open, no registrations, default state (for tests).
void ResetGraphicsForTesting();
// The open screen's count of drawing operations; 0 when no screen is open.
std::uint64_t DrawingCounter();

}  // namespace platform::graphics
