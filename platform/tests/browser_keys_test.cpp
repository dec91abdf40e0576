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
      {"Tab", "Tab", 0, "\t"},
      {"Tab", "Tab", kBrowserShift, std::string{'\0', 15}},
      {"F1", "F1", 0, std::string{'\0', 59}},
      {"F10", "F10", 0, std::string{'\0', 68}},
      {"F12", "F12", 0, std::string{'\0', char(134)}},
      {"ArrowUp", "ArrowUp", 0, std::string{'\0', 72}},
      {"PageDown", "PageDown", 0, std::string{'\0', 81}},
      {"Delete", "Delete", 0, std::string{'\0', 83}},
      {"Numpad8", "ArrowUp", 0, std::string{'\0', 72}},  // Num Lock off
      {"Numpad8", "8", 0, "8"},                          // Num Lock on
      {"KeyC", "c", kBrowserCtrl, "\x03"},
      {"KeyZ", "Z", kBrowserCtrl | kBrowserShift, "\x1a"},
      {"KeyQ", "@", kBrowserCtrl | kBrowserAlt, "@"},     // AltGr
      {"Backquote", "`", 0, "`"},
      {"Backquote", "^", 0, "`"},                         // another layout: still the quit key
      {"Backquote", "Dead", 0, "`"},
      {"Backquote", "~", kBrowserShift, "~"},
      {"KeyE", "\xC3\xA9", 0, "\x82"},                    // e acute, code page 437's 0x82
      {"KeyE", "\xE2\x82\xAC", 0, ""},                    // euro sign: not in the code page
      {"BracketLeft", "Dead", 0, ""},
      {"ShiftLeft", "Shift", kBrowserShift, ""},
      {"KeyR", "r", kBrowserMeta, ""},
      {"KeyV", "v", kBrowserCtrl | kBrowserShift, "\x16"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrowserKeyBytes(c.Code, c.Key, c.Modifiers), c.Expected) << c.Code << " " << c.Key;
}

}  // namespace
}  // namespace platform::display
