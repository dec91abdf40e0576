// Unicode text to code page 437, the PC's character set: what any keyboard's typed characters
// become in the program's key queue.
#include "platform/display/typed_text.h"

#include <optional>
#include <string_view>

#include "platform/core/code_page_437.h"

namespace platform::display {
namespace {

// Characters a keyboard may send for the same letter: Greek mu and beta share the code page's
// micro sign and sharp s.
struct Alias {
  char32_t Character;
  int Byte;
};
constexpr Alias kAliases[] = {{0x03BC, 0xE6}, {0x03B2, 0xE1}};

// NOTE: of the code page's pictures in 1 to 31, only the pilcrow and the section sign are keys
// on real keyboards; the rest would arrive as control codes, so they are left out, as is the
// house of 127 (the Delete key's code).
bool TypedByte(int byte) { return byte >= 0x20 ? byte != 0x7F : byte == 0x14 || byte == 0x15; }

}  // namespace

int CodePage437For(char32_t character) {
  const int byte = core::CodePage437Byte(character);
  if (byte >= 0) return TypedByte(byte) ? byte : -1;
  for (const Alias& alias : kAliases)
    if (alias.Character == character) return alias.Byte;
  return -1;
}

std::string TextInputBytes(std::string_view utf8) {
  std::string bytes;
  while (!utf8.empty()) {
    const std::optional<char32_t> character = core::TakeUtf8Character(utf8);
    if (!character) continue;
    const int byte = CodePage437For(*character);
    if (byte >= 0) bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace platform::display
