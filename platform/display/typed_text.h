// Typed characters as the PC's code page 437 bytes. Shared by every display's keyboard.
#pragma once

#include <string>
#include <string_view>

namespace platform::display {

// The code page 437 byte a keyboard gives for a typed Unicode character, or -1 when the code
// page lacks it.
int CodePage437For(char32_t character);

// Typed text (UTF-8) as code page 437 bytes; characters the code page lacks are dropped.
std::string TextInputBytes(std::string_view utf8);

}  // namespace platform::display
