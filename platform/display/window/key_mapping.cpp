// SDL key and text events to PC keyboard bytes: code page 437 for typed characters, 0 and the
// scan code for function and cursor keys.
#include "platform/display/window/key_mapping.h"

#include <SDL2/SDL_keyboard.h>

namespace platform::display {
namespace {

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
