// Unicode text to code page 437, the PC's character set: what any keyboard's typed characters
// become in the program's key queue.
#include "platform/display/code_page_437.h"

#include <optional>

namespace platform::display {
namespace {

// Unicode characters of code page 437's upper half, bytes 0x80 to 0xFF in order.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Characters a keyboard may send for the same letter: Greek mu and beta share the code page's
// micro sign and sharp s.
struct Alias {
  char32_t Character;
  int Byte;
};
// NOTE: of the code page's pictures in 1 to 31, only the pilcrow and the section sign are keys
// on real keyboards; the rest would arrive as control codes, so they are left out.
constexpr Alias kAliases[] = {{0x03BC, 0xE6}, {0x03B2, 0xE1}, {0x00B6, 0x14}, {0x00A7, 0x15}};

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
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  for (int i = 0; i < 128; ++i)
    if (kUpperHalf[i] == character) return 0x80 + i;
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
