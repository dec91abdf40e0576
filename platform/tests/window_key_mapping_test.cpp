// The window's keys as PC keyboard bytes: typed text in code page 437, the keys without a
// character, and the back-quote key on every layout.
#include "platform/display/window/key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::display {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST(WindowKeyMapping, TypedTextBecomesCodePage437) {
  struct Case {
    const char* Utf8;
    std::string Expected;
  };
  const Case cases[] = {
      {"a", "a"},
      {"Z", "Z"},
      {" ", " "},
      {"~", "~"},
      {"7.5e3", "7.5e3"},
      {"\xC3\xA9", Bytes({0x82})},               // e acute
      {"\xC2\xB0", Bytes({0xF8})},               // degree sign
      {"\xC2\xB2", Bytes({0xFD})},               // superscript two
      {"\xC3\x87", Bytes({0x80})},               // C cedilla, first of the upper half
      {"\xC2\xA0", Bytes({0xFF})},               // no-break space, last of the upper half
      {"\xC3\x9F", Bytes({0xE1})},               // sharp s
      {"\xCE\xB2", Bytes({0xE1})},               // Greek beta shares it
      {"\xC2\xB5", Bytes({0xE6})},               // micro sign
      {"\xCE\xBC", Bytes({0xE6})},               // Greek mu shares it
      {"\xC2\xA3", Bytes({0x9C})},               // pound sign
      {"\xC2\xA7", Bytes({0x15})},               // section sign
      {"\xE2\x82\xA7", Bytes({0x9E})},           // peseta sign, three bytes
      {"\xE2\x96\x88", Bytes({0xDB})},           // full block
      {"\xE2\x82\xAC", ""},                      // euro sign: not in the code page
      {"\xF0\x9F\x98\x80", ""},                  // four-byte emoji: not in the code page
      {"\xC3\xA4x\xC3\xB6", Bytes({0x84, 'x', 0x94})},
      {"\xC3", ""},                              // cut short
      {"\x80" "a", "a"},                         // stray continuation byte
      {"\xC3(", "("},                            // lead byte without continuation
      {"\x7F", ""},                              // delete is a key, not text
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextInputBytes(c.Utf8), c.Expected) << "text \"" << c.Utf8 << "\"";
}

TEST(WindowKeyMapping, EveryUpperHalfByteComesBackFromItsCharacter) {
  // Each of the 128 characters of the upper half is found and gives its own byte: the table
  // has no duplicates and no gaps.
  std::vector<bool> seen(256, false);
  for (char32_t character = 0xA0; character < 0x2600; ++character) {
    const int byte = CodePage437For(character);
    if (byte >= 0x80 && !(character == 0x03B2 || character == 0x03BC)) {
      EXPECT_FALSE(seen[byte]) << "byte " << byte << " twice";
      seen[byte] = true;
    }
  }
  for (int byte = 0x80; byte < 0x100; ++byte) EXPECT_TRUE(seen[byte]) << "byte " << byte;
}

TEST(WindowKeyMapping, KeysWithoutCharacters) {
  struct Case {
    SDL_Scancode Scancode;
    SDL_Keycode Keycode;
    std::uint16_t Modifiers;
    std::string Expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r"},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "\t"},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Bytes({0, 15})},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, Bytes({0, 59})},
      {SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, Bytes({0, 63})},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, Bytes({0, 68})},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, Bytes({0, 133})},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, Bytes({0, 134})},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, Bytes({0, 72})},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, Bytes({0, 80})},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, Bytes({0, 75})},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, Bytes({0, 77})},
      {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, Bytes({0, 71})},
      {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, Bytes({0, 79})},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, Bytes({0, 73})},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, Bytes({0, 81})},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, Bytes({0, 82})},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, Bytes({0, 83})},
      // The keypad: cursor keys with Num Lock off, digits as text with it on.
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, Bytes({0, 72})},
      {SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, Bytes({0, 81})},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, Bytes({0, 83})},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, ""},
      // Ctrl with a letter, by the letter the layout puts on the key.
      {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Bytes({1})},
      {SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, Bytes({3})},
      {SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, Bytes({26})},
      {SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, Bytes({26})},  // German layout: Z where US has Y
      {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, ""},  // AltGr types text instead
      {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, ""},
      // Keys whose character comes as text, and lone modifiers.
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, ""},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, ""},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, ""},
      {SDL_SCANCODE_5, SDLK_5, KMOD_NONE, ""},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_NONE, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyDownBytes(c.Scancode, c.Keycode, c.Modifiers), c.Expected)
        << "scancode " << c.Scancode << " modifiers " << c.Modifiers;
}

TEST(WindowKeyMapping, SequencesOfKeyAndTextEvents) {
  // One event of a sequence: a key going down, or the text it produced.
  struct Event {
    bool IsText;
    SDL_Scancode Scancode;
    SDL_Keycode Keycode;
    std::uint16_t Modifiers;
    const char* Text;
  };
  auto Key = [](SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE) {
    return Event{false, scancode, keycode, modifiers, ""};
  };
  auto Typed = [](const char* text) { return Event{true, SDL_SCANCODE_UNKNOWN, 0, 0, text}; };
  struct Case {
    const char* Name;
    std::vector<Event> Events;
    std::string Expected;
  };
  const Case cases[] = {
      {"letters come from their text",
       {Key(SDL_SCANCODE_H, SDLK_h), Typed("h"), Key(SDL_SCANCODE_I, SDLK_i), Typed("i")},
       "hi"},
      {"US layout back-quote is not doubled",
       {Key(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE), Typed("`")},
       "`"},
      {"German layout: the key's own caret is replaced by the back-quote",
       {Key(SDL_SCANCODE_GRAVE, SDLK_CARET), Typed("^")},
       "`"},
      {"French layout: superscript two is replaced by the back-quote",
       {Key(SDL_SCANCODE_GRAVE, 0xB2), Typed("\xC2\xB2")},
       "`"},
      {"a dead key there gives no text; the next key's text goes through",
       {Key(SDL_SCANCODE_GRAVE, SDLK_CARET), Key(SDL_SCANCODE_A, SDLK_a), Typed("\xC3\xA2")},
       "`" + Bytes({0x83})},
      {"repeated back-quote key",
       {Key(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE), Typed("`"), Key(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE),
        Typed("`")},
       "``"},
      {"shifted, the key types what the layout prints on it",
       {Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
        Key(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_LSHIFT), Typed("~")},
       "~"},
      {"a back-quote typed elsewhere (AltGr+7 on French layouts) is kept",
       {Key(SDL_SCANCODE_7, SDLK_7, KMOD_RALT), Typed("`")},
       "`"},
      {"number entry",
       {Key(SDL_SCANCODE_1, SDLK_1), Typed("1"), Key(SDL_SCANCODE_PERIOD, SDLK_PERIOD), Typed("."),
        Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Key(SDL_SCANCODE_5, SDLK_5), Typed("5"),
        Key(SDL_SCANCODE_RETURN, SDLK_RETURN)},
       "1.\b5\r"},
      {"cursor keys between letters",
       {Key(SDL_SCANCODE_X, SDLK_x), Typed("x"), Key(SDL_SCANCODE_UP, SDLK_UP),
        Key(SDL_SCANCODE_F1, SDLK_F1)},
       "x" + Bytes({0, 72, 0, 59})},
  };
  for (const Case& c : cases) {
    KeyTranslator translator;
    std::string bytes;
    for (const Event& event : c.Events)
      bytes += event.IsText ? translator.Text(event.Text)
                            : translator.KeyDown(event.Scancode, event.Keycode, event.Modifiers);
    EXPECT_EQ(bytes, c.Expected) << c.Name;
  }
}

}  // namespace
}  // namespace platform::display
