// The graphics device's face for the seams of tests: its reset, and the open screen's count of
// drawing operations.
#pragma once

#include <cstdint>

namespace platform::graphics {

// Back to no screen open, no registrations, default state (for tests).
void ResetGraphicsForTesting();
// The open screen's count of drawing operations; 0 when no screen is open.
std::uint64_t DrawingCounter();

}  // namespace platform::graphics
