// The window's keyboard as the program's key queue sees it: SDL key and text events turned into
// the bytes a PC keyboard gives (code page 437 characters; function and cursor keys as 0 and
// their scan code). Pure: no SDL calls, so the tables are tested without a window.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/typed_text.h"

namespace platform::display {

// The bytes of a key going down that text input does not give: Enter, Backspace, Escape, Tab,
// Ctrl+letter, function, cursor and editing keys, and the back-quote key. Empty for keys whose
// character arrives as text (letters, digits, punctuation) and for lone modifiers.
std::string KeyDownBytes(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);

// Turns the window's key events, in their order, into key bytes.
// NOTE: the physical key left of 1 always gives the back-quote, whatever the layout prints on
// it, so the programs' quit key is where the hand expects it; the text that same press also
// produces is swallowed so the key is not doubled (or replaced by '^', '§', '²'...).
class KeyTranslator {
 public:
  std::string KeyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers);
  std::string Text(std::string_view utf8);

 private:
  bool swallowText_ = false;
};

}  // namespace platform::display
