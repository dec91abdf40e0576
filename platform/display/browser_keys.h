// The page's keyboard as the program's key queue sees it: a browser's key-down event (its
// physical key and what the layout makes of it) turned into the bytes a PC keyboard gives (code
// page 437 characters; function and cursor keys as 0 and their scan code). Pure, so the table is
// tested in the native build too.
#pragma once

#include <string>
#include <string_view>

namespace platform::display {

// The modifier keys held, as a KeyboardEvent reports them.
enum BrowserModifier : unsigned {
  kBrowserShift = 1,
  kBrowserCtrl = 2,
  kBrowserAlt = 4,
  kBrowserMeta = 8,
};

// The bytes of a key going down. code is KeyboardEvent.code (the physical key, "KeyA",
// "Backquote"), key is KeyboardEvent.key (the layout's character, or a name: "ArrowUp", "F1",
// "Dead"), in UTF-8. Empty for the keys the browser keeps: lone modifiers, dead keys, Tab and
// Shift+Tab (its focus), the function keys and every key with Ctrl, Alt or Meta (its shortcuts)
// but AltGr's characters.
// NOTE: as in the window, the physical key left of 1 always gives the back-quote, whatever the
// layout prints on it, so the programs' quit key is where the hand expects it.
std::string BrowserKeyBytes(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace platform::display
