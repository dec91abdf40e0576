// X's keys in the window's key vocabulary: the keysyms of the PC's keys without a character
// and the desktop's keys, the key left of 1 by its place on any layout, the modifiers, and the
// mouse buttons; then the bytes the program gets, through the same translation as SDL's keys.
#include <gtest/gtest.h>

#include "platform/display/window/xlib_keys.h"

// NOTE: after gtest, whose names X's macros (None) would replace.
#include <X11/X.h>
#include <X11/keysym.h>

#include <string>

#include "platform/core/pc_keyboard.h"
#include "platform/display/window/key_mapping.h"

namespace platform::display {
namespace {

using core::PcKey;
using core::PcKeyBytes;

// Key codes of the evdev keyboard (what X servers on Linux use, Xvfb among them).
constexpr unsigned kGraveKey = 49, kOtherKey = 200;

TEST(XlibKeys, KeysymsGiveSdlsScanAndKeyCodes) {
  struct Case {
    const char* Name;
    unsigned Keycode;
    // The key's first level, before Shift or Num Lock, which State carries. So Shift+a is XK_a
    // here, and keypad 7 stays XK_KP_Home with Num Lock on.
    unsigned long Keysym;
    unsigned State;
    SDL_Scancode Scancode;
    SDL_Keycode SdlKeycode;
    // X's state does not tell left from right, so Shift, Ctrl, Alt and Super come out as SDL's
    // left-hand modifiers. Mod2Mask is taken as Num Lock and Mod5Mask as AltGr.
    std::uint16_t Modifiers;
  };
  // A letter's scancode follows its keysym, not its place: code 38 gives SDL_SCANCODE_A with XK_a,
  // but unknown with XK_A or a Cyrillic keysym. Code 49 goes by place and is the grave key even
  // with a dead accent, whose key code is then built from the scancode for want of a character. A
  // Latin-1 keysym is its own character, 0xE9 for e acute, and a Unicode one loses its 0x1000000:
  // 0x1000444 becomes 0x444.
  const Case cases[] = {
      {"Enter", 36, XK_Return, 0, SDL_SCANCODE_RETURN, SDLK_RETURN, 0},
      {"keypad Enter", 104, XK_KP_Enter, 0, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0},
      {"Alt+Enter", 36, XK_Return, Mod1Mask, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT},
      {"F11", 95, XK_F11, 0, SDL_SCANCODE_F11, SDLK_F11, 0},
      {"Print Screen", 107, XK_Print, 0, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0},
      {"Ctrl+Alt+minus", 20, XK_minus, ControlMask | Mod1Mask, SDL_SCANCODE_MINUS, SDLK_MINUS,
       KMOD_LCTRL | KMOD_LALT},
      {"Ctrl+Alt+equal", 21, XK_equal, ControlMask | Mod1Mask, SDL_SCANCODE_EQUALS,
       SDLK_EQUALS, KMOD_LCTRL | KMOD_LALT},
      {"keypad minus", 82, XK_KP_Subtract, 0, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0},
      {"keypad plus", 86, XK_KP_Add, 0, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0},
      {"Shift+a", 38, XK_a, ShiftMask, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT},
      {"an upper-case first level", 38, XK_A, 0, SDL_SCANCODE_UNKNOWN, SDLK_a, 0},
      {"z", 52, XK_z, 0, SDL_SCANCODE_Z, SDLK_z, 0},
      {"e acute, a Latin-1 key", 26, XK_eacute, 0, SDL_SCANCODE_UNKNOWN, 0xE9, 0},
      {"a Cyrillic key", 38, 0x6C6, 0, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
      {"a Unicode keysym", 38, 0x1000444, 0, SDL_SCANCODE_UNKNOWN, 0x444, 0},
      {"grave on a US layout", kGraveKey, XK_grave, 0, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0},
      {"the same key's dead circumflex", kGraveKey, XK_dead_circumflex, 0, SDL_SCANCODE_GRAVE,
       SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_GRAVE), 0},
      {"keypad 7, Num Lock off", 79, XK_KP_Home, 0, SDL_SCANCODE_KP_7, SDLK_KP_7, 0},
      {"keypad 7, Num Lock on", 79, XK_KP_Home, Mod2Mask, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM},
      {"keypad point", 91, XK_KP_Delete, 0, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0},
      {"AltGr", 26, XK_e, Mod5Mask, SDL_SCANCODE_E, SDLK_e, KMOD_MODE},
      {"Super and Caps Lock", 38, XK_a, Mod4Mask | LockMask, SDL_SCANCODE_A, SDLK_a,
       KMOD_LGUI | KMOD_CAPS},
      {"a lone modifier", 50, XK_Shift_L, 0, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
      {"Delete", 119, XK_Delete, 0, SDL_SCANCODE_DELETE, SDLK_DELETE, 0},
  };
  for (const Case& c : cases) {
    const MappedKey key = MapXKey(c.Keycode, c.Keysym, c.State);
    EXPECT_EQ(key.Scancode, c.Scancode) << c.Name;
    EXPECT_EQ(key.Keycode, c.SdlKeycode) << c.Name;
    EXPECT_EQ(key.Modifiers, c.Modifiers) << c.Name;
  }
}

TEST(XlibKeys, KeysGiveThePcKeyboardsBytes) {
  struct Case {
    const char* Name;
    unsigned Keycode;
    unsigned long Keysym;
    unsigned State;
    // Empty means that KeyDown gives no bytes, as for a plain letter, which reaches the program as
    // text. Bytes here as well would type it twice.
    std::string Expected;
  };
  // Ctrl with a letter gives the letter's place in the alphabet: C is 3, Z is 26 or 0x1A, and
  // Shift does not alter it. Alt or AltGr held as well leaves the result empty. Keypad 8 has the
  // same keysym both times, so the Num Lock bit alone decides between Up and a digit.
  const Case cases[] = {
      {"Enter", 36, XK_Return, 0, PcKeyBytes(PcKey::Enter)},
      {"keypad Enter", 104, XK_KP_Enter, 0, PcKeyBytes(PcKey::Enter)},
      {"Backspace", 22, XK_BackSpace, 0, PcKeyBytes(PcKey::Backspace)},
      {"Escape", 9, XK_Escape, 0, PcKeyBytes(PcKey::Escape)},
      {"Tab", 23, XK_Tab, 0, PcKeyBytes(PcKey::Tab)},
      {"Shift+Tab", 23, XK_Tab, ShiftMask, PcKeyBytes(PcKey::Tab, true)},
      {"F1", 67, XK_F1, 0, PcKeyBytes(PcKey::F1)},
      {"F12", 96, XK_F12, 0, PcKeyBytes(PcKey::F12)},
      {"Shift+F5", 71, XK_F5, ShiftMask, PcKeyBytes(PcKey::F5, true)},
      {"Up", 111, XK_Up, 0, PcKeyBytes(PcKey::Up)},
      {"Page Down", 117, XK_Next, 0, PcKeyBytes(PcKey::PageDown)},
      {"Home", 110, XK_Home, 0, PcKeyBytes(PcKey::Home)},
      {"Insert", 118, XK_Insert, 0, PcKeyBytes(PcKey::Insert)},
      {"Delete", 119, XK_Delete, 0, PcKeyBytes(PcKey::Delete)},
      {"keypad 8, Num Lock off", 80, XK_KP_Up, 0, PcKeyBytes(PcKey::Up)},
      {"keypad 8, Num Lock on: a digit, as text", 80, XK_KP_Up, Mod2Mask, ""},
      {"keypad point, Num Lock off", 91, XK_KP_Delete, 0, PcKeyBytes(PcKey::Delete)},
      {"Ctrl+C", 54, XK_c, ControlMask, std::string(1, '\x03')},
      {"Ctrl+Shift+Z", 52, XK_z, ControlMask | ShiftMask, std::string(1, '\x1A')},
      {"Ctrl+Alt+e types a character instead", 26, XK_e, ControlMask | Mod1Mask, ""},
      {"AltGr+Ctrl+q", 24, XK_q, ControlMask | Mod5Mask, ""},
      {"a letter comes as text", 38, XK_a, 0, ""},
      {"the key left of 1", kGraveKey, XK_grave, 0, PcKeyBytes(PcKey::BackQuote)},
      {"the key left of 1, a dead key there", kGraveKey, XK_dead_circumflex, 0,
       PcKeyBytes(PcKey::BackQuote)},
      {"a grave elsewhere comes as text", kOtherKey, XK_grave, 0, ""},
  };
  for (const Case& c : cases) {
    // KeyDown sees only what MapXKey returns, so the difference between a grave left of 1 and one
    // on another key has to survive in that result.
    const MappedKey key = MapXKey(c.Keycode, c.Keysym, c.State);
    // A new translator for each case, so that no earlier key press can affect the next.
    KeyTranslator keys;
    EXPECT_EQ(keys.KeyDown(key.Scancode, key.Keycode, key.Modifiers), c.Expected) << c.Name;
  }
}

TEST(XlibKeys, MouseButtonsAsTheDriversBits) {
  // X counts left, middle, right as 1, 2, 3, while the driver's bits are left 1, right 2, middle
  // 4. The last two therefore cross over: Button3 gives 2 and Button2 gives 4.
  EXPECT_EQ(DriverButtonOfX(Button1), 1);
  EXPECT_EQ(DriverButtonOfX(Button3), 2);
  EXPECT_EQ(DriverButtonOfX(Button2), 4);
  EXPECT_EQ(DriverButtonOfX(Button4), 0);  // the wheel
  // X reports a turn of the wheel as a press of button 4 or 5; 0 keeps scrolling from looking like
  // a click.
  EXPECT_EQ(DriverButtonOfX(Button5), 0);
  // This one takes X's state word, where held buttons are mask bits beside the modifiers, and
  // returns all the driver's bits at once.
  EXPECT_EQ(DriverButtonsOfXState(0), 0);
  EXPECT_EQ(DriverButtonsOfXState(Button1Mask | Button3Mask), 3);
  // The buttons add up to 1 + 4 + 2 = 7, and the Shift bit in the same word must add nothing.
  EXPECT_EQ(DriverButtonsOfXState(Button1Mask | Button2Mask | Button3Mask | ShiftMask), 7);
  EXPECT_EQ(DriverButtonsOfXState(Button4Mask | ControlMask), 0);
}

}  // namespace
}  // namespace platform::display
