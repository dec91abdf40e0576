// SDL key and text events to PC keyboard bytes: code page 437 for typed characters, 0 and the
// scan code for function and cursor keys.
#include "platform/display/key_mapping.h"

#include <SDL2/SDL_keyboard.h>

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

std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// PC scan codes of the keys that have no character.
int ScanCodeOf(SDL_Scancode scancode, bool numLock) {
  switch (scancode) {
    case SDL_SCANCODE_F1: return 59;
    case SDL_SCANCODE_F2: return 60;
    case SDL_SCANCODE_F3: return 61;
    case SDL_SCANCODE_F4: return 62;
    case SDL_SCANCODE_F5: return 63;
    case SDL_SCANCODE_F6: return 64;
    case SDL_SCANCODE_F7: return 65;
    case SDL_SCANCODE_F8: return 66;
    case SDL_SCANCODE_F9: return 67;
    case SDL_SCANCODE_F10: return 68;
    case SDL_SCANCODE_F11: return 133;
    case SDL_SCANCODE_F12: return 134;
    case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_DELETE: return 83;
    default: break;
  }
  // With Num Lock off the keypad is a second set of cursor keys; with it on, its digits
  // arrive as text.
  if (numLock) return -1;
  switch (scancode) {
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    default: return -1;
  }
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

std::string KeyDownBytes(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  // Ctrl with the letter the layout puts on the key; Ctrl+Alt is AltGr on many layouts and
  // types a character instead.
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z)
    return std::string(1, static_cast<char>(keycode - SDLK_a + 1));
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return "\r";
    case SDL_SCANCODE_BACKSPACE: return "\b";
    case SDL_SCANCODE_ESCAPE: return "\x1b";
    case SDL_SCANCODE_TAB: return shift ? Extended(15) : "\t";
    default: break;
  }
  const int scanCode = ScanCodeOf(scancode, (modifiers & KMOD_NUM) != 0);
  return scanCode >= 0 ? Extended(scanCode) : std::string{};
}

std::string KeyTranslator::KeyDown(SDL_Scancode scancode, SDL_Keycode keycode,
                                   std::uint16_t modifiers) {
  const bool plain = (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_MODE | KMOD_SHIFT | KMOD_GUI)) == 0;
  // Any other key ends the wait for the back-quote key's own text: a dead key on that spot
  // gives none, and the next key's text must go through.
  swallowText_ = scancode == SDL_SCANCODE_GRAVE && plain;
  if (swallowText_) return "`";
  return KeyDownBytes(scancode, keycode, modifiers);
}

std::string KeyTranslator::Text(std::string_view utf8) {
  if (swallowText_) {
    swallowText_ = false;
    return {};
  }
  return TextInputBytes(utf8);
}

}  // namespace platform::display
