// X keysyms to SDL's scan codes and key codes, modifier masks to SDL's modifiers.
#include "platform/display/window/xlib_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <iterator>

namespace platform::display {
namespace {

struct XKey {
  unsigned long Keysym;
  SDL_Scancode Scancode;
};

// The keys the window tells apart by their physical place, named by their first level.
constexpr XKey kXKeys[] = {
    {XK_Return, SDL_SCANCODE_RETURN},       {XK_KP_Enter, SDL_SCANCODE_KP_ENTER},
    {XK_BackSpace, SDL_SCANCODE_BACKSPACE}, {XK_Escape, SDL_SCANCODE_ESCAPE},
    {XK_Tab, SDL_SCANCODE_TAB},             {XK_ISO_Left_Tab, SDL_SCANCODE_TAB},
    {XK_F1, SDL_SCANCODE_F1},               {XK_F2, SDL_SCANCODE_F2},
    {XK_F3, SDL_SCANCODE_F3},               {XK_F4, SDL_SCANCODE_F4},
    {XK_F5, SDL_SCANCODE_F5},               {XK_F6, SDL_SCANCODE_F6},
    {XK_F7, SDL_SCANCODE_F7},               {XK_F8, SDL_SCANCODE_F8},
    {XK_F9, SDL_SCANCODE_F9},               {XK_F10, SDL_SCANCODE_F10},
    {XK_F11, SDL_SCANCODE_F11},             {XK_F12, SDL_SCANCODE_F12},
    {XK_Home, SDL_SCANCODE_HOME},           {XK_Up, SDL_SCANCODE_UP},
    {XK_Prior, SDL_SCANCODE_PAGEUP},        {XK_Left, SDL_SCANCODE_LEFT},
    {XK_Right, SDL_SCANCODE_RIGHT},         {XK_End, SDL_SCANCODE_END},
    {XK_Down, SDL_SCANCODE_DOWN},           {XK_Next, SDL_SCANCODE_PAGEDOWN},
    {XK_Insert, SDL_SCANCODE_INSERT},       {XK_Delete, SDL_SCANCODE_DELETE},
    {XK_Print, SDL_SCANCODE_PRINTSCREEN},   {XK_minus, SDL_SCANCODE_MINUS},
    {XK_equal, SDL_SCANCODE_EQUALS},
    {XK_KP_Home, SDL_SCANCODE_KP_7},        {XK_KP_7, SDL_SCANCODE_KP_7},
    {XK_KP_Up, SDL_SCANCODE_KP_8},          {XK_KP_8, SDL_SCANCODE_KP_8},
    {XK_KP_Prior, SDL_SCANCODE_KP_9},       {XK_KP_9, SDL_SCANCODE_KP_9},
    {XK_KP_Left, SDL_SCANCODE_KP_4},        {XK_KP_4, SDL_SCANCODE_KP_4},
    {XK_KP_Begin, SDL_SCANCODE_KP_5},       {XK_KP_5, SDL_SCANCODE_KP_5},
    {XK_KP_Right, SDL_SCANCODE_KP_6},       {XK_KP_6, SDL_SCANCODE_KP_6},
    {XK_KP_End, SDL_SCANCODE_KP_1},         {XK_KP_1, SDL_SCANCODE_KP_1},
    {XK_KP_Down, SDL_SCANCODE_KP_2},        {XK_KP_2, SDL_SCANCODE_KP_2},
    {XK_KP_Next, SDL_SCANCODE_KP_3},        {XK_KP_3, SDL_SCANCODE_KP_3},
    {XK_KP_Insert, SDL_SCANCODE_KP_0},      {XK_KP_0, SDL_SCANCODE_KP_0},
    {XK_KP_Delete, SDL_SCANCODE_KP_PERIOD}, {XK_KP_Decimal, SDL_SCANCODE_KP_PERIOD},
    {XK_KP_Subtract, SDL_SCANCODE_KP_MINUS}, {XK_KP_Add, SDL_SCANCODE_KP_PLUS},
};

// Key codes of keys that type no character, where SDL's differ from its scan code's.
struct XKeycode {
  unsigned long Keysym;
  SDL_Keycode Keycode;
};
constexpr XKeycode kXKeycodes[] = {
    {XK_Return, SDLK_RETURN},         {XK_BackSpace, SDLK_BACKSPACE}, {XK_Escape, SDLK_ESCAPE},
    {XK_Tab, SDLK_TAB},               {XK_ISO_Left_Tab, SDLK_TAB},    {XK_Delete, SDLK_DELETE},
    {XK_KP_Subtract, SDLK_KP_MINUS},  {XK_KP_Add, SDLK_KP_PLUS},      {XK_KP_Enter, SDLK_KP_ENTER},
};

// NOTE: the key left of 1 is known by its place (TLDE, code 49 in both of X's keyboard code
// sets), whatever the layout prints on it, as SDL's scan code names it.
constexpr unsigned kBackQuoteKeycode = 49;

}  // namespace

MappedKey MapXKey(unsigned keycode, unsigned long keysym, unsigned state) {
  MappedKey key;
  for (const XKey& known : kXKeys)
    if (known.Keysym == keysym) key.Scancode = known.Scancode;
  if (keycode == kBackQuoteKeycode) key.Scancode = SDL_SCANCODE_GRAVE;
  if (key.Scancode == SDL_SCANCODE_UNKNOWN && keysym >= XK_a && keysym <= XK_z)
    key.Scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (keysym - XK_a));

  // The layout's key: its character (Latin-1 keysyms are their own code points, the others
  // carry theirs above 0x1000000), or the scan code's key for keys without one.
  if (keysym >= 0x20 && keysym <= 0xFF && keysym != XK_Delete)
    key.Keycode = static_cast<SDL_Keycode>(keysym);
  else if (keysym >= 0x1000100 && keysym <= 0x110FFFF)
    key.Keycode = static_cast<SDL_Keycode>(keysym - 0x1000000);
  else if (key.Scancode != SDL_SCANCODE_UNKNOWN)
    key.Keycode = SDL_SCANCODE_TO_KEYCODE(key.Scancode);
  for (const XKeycode& known : kXKeycodes)
    if (known.Keysym == keysym) key.Keycode = known.Keycode;
  if (key.Keycode >= 'A' && key.Keycode <= 'Z') key.Keycode += 'a' - 'A';

  std::uint16_t modifiers = 0;
  if (state & ShiftMask) modifiers |= KMOD_LSHIFT;
  if (state & LockMask) modifiers |= KMOD_CAPS;
  if (state & ControlMask) modifiers |= KMOD_LCTRL;
  if (state & Mod1Mask) modifiers |= KMOD_LALT;
  if (state & Mod2Mask) modifiers |= KMOD_NUM;
  if (state & Mod4Mask) modifiers |= KMOD_LGUI;
  if (state & Mod5Mask) modifiers |= KMOD_MODE;  // AltGr, ISO_Level3_Shift
  key.Modifiers = modifiers;
  return key;
}

std::uint16_t DriverButtonOfX(unsigned button) {
  switch (button) {
    case Button1: return 1;
    case Button3: return 2;
    case Button2: return 4;
    default: return 0;
  }
}

std::uint16_t DriverButtonsOfXState(unsigned state) {
  std::uint16_t buttons = 0;
  if (state & Button1Mask) buttons |= 1;
  if (state & Button3Mask) buttons |= 2;
  if (state & Button2Mask) buttons |= 4;
  return buttons;
}

}  // namespace platform::display
