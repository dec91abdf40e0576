// The page's keys: browser key-down events to the PC keyboard's bytes.
#include "platform/display/browser_keys.h"

#include <gtest/gtest.h>

namespace platform::display {
namespace {

TEST(BrowserKeys, KeyDownGivesThePcBytes) {
  struct Case {
    const char* Code;
    const char* Key;
    unsigned Modifiers;
    std::string Expected;
  };
  const Case cases[] = {
      {"KeyA", "a", 0, "a"},
      {"KeyA", "A", kBrowserShift, "A"},
      {"Digit6", "6", 0, "6"},
      {"Period", ".", 0, "."},
      {"Space", " ", 0, " "},
      {"Enter", "Enter", 0, "\r"},
      {"NumpadEnter", "Enter", 0, "\r"},
      {"Backspace", "Backspace", 0, "\b"},
      {"Escape", "Escape", 0, "\x1b"},
      {"ArrowLeft", "ArrowLeft", kBrowserShift, std::string{'\0', 75}},
      {"ArrowUp", "ArrowUp", 0, std::string{'\0', 72}},
      {"PageDown", "PageDown", 0, std::string{'\0', 81}},
      {"Delete", "Delete", 0, std::string{'\0', 83}},
      {"Numpad8", "ArrowUp", 0, std::string{'\0', 72}},  // Num Lock off
      {"Numpad8", "8", 0, "8"},                          // Num Lock on
      {"KeyQ", "@", kBrowserCtrl | kBrowserAlt, "@"},     // AltGr
      {"Backquote", "`", 0, "`"},
      {"Backquote", "^", 0, "`"},                         // another layout: still the quit key
      {"Backquote", "Dead", 0, "`"},
      {"Backquote", "~", kBrowserShift, "~"},
      {"KeyE", "\xC3\xA9", 0, "\x82"},                    // e acute, code page 437's 0x82
      {"KeyE", "\xE2\x82\xAC", 0, ""},                    // euro sign: not in the code page
      {"BracketLeft", "Dead", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrowserKeyBytes(c.Code, c.Key, c.Modifiers), c.Expected) << c.Code << " " << c.Key;
}

// The keys the browser keeps: its focus (Tab), its shortcuts (reload, find, zoom, full screen,
// back, developer tools) and the desktop's.
TEST(BrowserKeys, TheBrowsersKeysStayTheBrowsers) {
  struct Case {
    const char* Code;
    const char* Key;
    unsigned Modifiers;
  };
  const Case cases[] = {
      {"Tab", "Tab", 0},
      {"Tab", "Tab", kBrowserShift},
      {"KeyR", "r", kBrowserCtrl},
      {"KeyF", "f", kBrowserCtrl},
      {"Equal", "+", kBrowserCtrl | kBrowserShift},
      {"Minus", "-", kBrowserCtrl},
      {"Digit0", "0", kBrowserCtrl},
      {"KeyC", "c", kBrowserCtrl},
      {"KeyV", "v", kBrowserCtrl | kBrowserShift},
      {"F1", "F1", 0},
      {"F5", "F5", 0},
      {"F11", "F11", 0},
      {"F12", "F12", 0},
      {"ArrowLeft", "ArrowLeft", kBrowserAlt},
      {"Home", "Home", kBrowserAlt},
      {"KeyF", "f", kBrowserAlt},
      {"Enter", "Enter", kBrowserAlt},
      {"Backquote", "`", kBrowserCtrl},
      {"KeyR", "r", kBrowserMeta},
      {"ShiftLeft", "Shift", kBrowserShift},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrowserKeyBytes(c.Code, c.Key, c.Modifiers), "") << c.Code << " " << c.Key << " " << c.Modifiers;
}

}  // namespace
}  // namespace platform::display
