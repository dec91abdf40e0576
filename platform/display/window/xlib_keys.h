// X's keys in the window's key vocabulary (SDL's scan codes, key codes and modifiers), as
// SDL's own X driver names them, so that the keys are turned into PC keyboard bytes by the same
// tables whichever window system they came from. Pure: tested without a server.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace platform::display {

struct MappedKey {
  SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode Keycode = SDLK_UNKNOWN;
  std::uint16_t Modifiers = 0;
};

// A key event's key: `keycode` the server's code of the physical key, `keysym` the keysym of
// its first level (what the key shows unshifted), `state` the event's modifier and button mask.
MappedKey MapXKey(unsigned keycode, unsigned long keysym, unsigned state);

// The mouse button bits (1 left, 2 right, 4 middle) of X's button number, 0 for the others
// (the wheel's).
std::uint16_t DriverButtonOfX(unsigned button);
// The bits of the buttons held in an event's state mask.
std::uint16_t DriverButtonsOfXState(unsigned state);

}  // namespace platform::display
