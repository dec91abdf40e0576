// Code page 437, the PC's character set: the Unicode character of each of its 256 bytes, as the
// PC's text screen shows them, and the way back.
#pragma once

#include <cstdint>

namespace platform::core {

// The character byte shows: bytes 1 to 31 and 127 as their pictures (the smiling face, the
// house), 0 as itself.
char32_t CodePage437Character(std::uint8_t byte);

// The byte that shows character, or -1 when the code page has none.
int CodePage437Byte(char32_t character);

}  // namespace platform::core
