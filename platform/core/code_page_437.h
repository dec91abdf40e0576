// Code page 437, the PC's character set: the Unicode character of each of its 256 bytes, as the
// PC's text screen shows them, and the way back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

// The character byte shows: bytes 1 to 31 and 127 as their pictures (the smiling face, the
// house), 0 as itself.
char32_t CodePage437Character(std::uint8_t byte);

// The byte that shows character, or -1 when the code page has none.
int CodePage437Byte(char32_t character);

// One character taken off the front of UTF-8 text; a malformed byte is taken alone and yields
// nothing. The text must not be empty.
std::optional<char32_t> TakeUtf8Character(std::string_view& text);

// Text of the code page in UTF-8, as the system takes file names and a UTF-8 terminal shows
// text: every byte of 128 and above as its character. Bytes below 32 and 127 stay as they are:
// in a stream they are line ends and Backspace, not the pictures the screen shows for them.
std::string CodePage437ToUtf8(std::string_view text);

// UTF-8 text in the code page, the way back. `WellFormed` is false, and the text empty, when
// the bytes are not UTF-8. A character the code page lacks becomes `substitute`; the first of
// them is kept in `Lacking` (0: none).
struct CodePage437Text {
  bool WellFormed = true;
  std::string Text;
  char32_t Lacking = 0;
};
CodePage437Text Utf8ToCodePage437(std::string_view utf8, char substitute = '?');

}  // namespace platform::core
