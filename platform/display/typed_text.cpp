// Unicode text to code page 437, the PC's character set: what any keyboard's typed characters
// become in the program's key queue.
#include "platform/display/typed_text.h"

#include <optional>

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

// One character from the front of text; malformed bytes are skipped one at a time.
std::optional<char32_t> NextCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  int length = 1;
  char32_t value = lead;
  if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0x80) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  if (lead >= 0xF5 || static_cast<int>(text.size()) < length) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    value = (value << 6) | (next & 0x3F);
  }
  text.remove_prefix(length);
  return value;
}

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
    const std::optional<char32_t> character = NextCharacter(utf8);
    if (!character) continue;
    const int byte = CodePage437For(*character);
    if (byte >= 0) bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace platform::display
