// Print Screen in the window: the screen shown saved as a PNG in the learner's folder.
#pragma once

#include <ctime>
#include <string>

#include "platform/core/screen.h"

namespace platform::display {

// Writes `screen` as "<program>-<YYYY-MM-DD-HHMMSS>.png" (local time `when`; "-2", "-3"... for
// a second picture within the second) in `folder`, made when missing, never over a file there.
// The file's name on success; else false with the reason.
bool SavePicture(const Screen& screen, const std::string& folder, const std::string& program,
                 std::time_t when, std::string& name, std::string& whyNot);

}  // namespace platform::display
