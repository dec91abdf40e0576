// The PC keyboard's table: the key queue's bytes of each key, alone and with Shift, and the
// control codes of Ctrl with a letter.
#include "platform/core/pc_keyboard.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::core {
namespace {

// Compares the keyboard table and the Ctrl mapping with expected bytes written out by hand. Keys
// without a character are expected as two bytes, a zero and then the scan code, and this helper
// builds that pair from a character list because a plain C string would end at the zero.
std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

TEST(PcKeyboard, KeyBytesAloneAndWithShift) {
  struct Case {
    PcKey Key;
    bool Shift;
    std::string Expected;
  };
  // Shift matters for Tab, which goes from one byte to the pair 0, 15, while Enter and F1 give the
  // same bytes either way.
  const Case cases[] = {
      {PcKey::Escape, false, "\x1b"},       {PcKey::Backspace, false, "\b"},
      {PcKey::Tab, false, "\t"},            {PcKey::Tab, true, Extended(15)},
      {PcKey::Enter, false, "\r"},          {PcKey::Enter, true, "\r"},
      {PcKey::BackQuote, false, "`"},       {PcKey::F1, false, Extended(59)},
      {PcKey::F1, true, Extended(59)},      {PcKey::F5, false, Extended(63)},
      {PcKey::F10, false, Extended(68)},    {PcKey::F11, false, Extended(133)},
      {PcKey::F12, false, Extended(134)},   {PcKey::Home, false, Extended(71)},
      {PcKey::Up, false, Extended(72)},     {PcKey::PageUp, false, Extended(73)},
      {PcKey::Left, false, Extended(75)},   {PcKey::Right, false, Extended(77)},
      {PcKey::End, false, Extended(79)},    {PcKey::Down, true, Extended(80)},
      {PcKey::PageDown, false, Extended(81)}, {PcKey::Insert, false, Extended(82)},
      {PcKey::Delete, false, Extended(83)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PcKeyBytes(c.Key, c.Shift), c.Expected)
        << "key " << static_cast<int>(c.Key) << (c.Shift ? " with Shift" : "");
}

TEST(PcKeyboard, EveryKeyHasItsOwnScanCode) {
  std::set<int> seen;
  // The walk needs the enumerators to run from 0 without gaps and Delete to stay the last; a key
  // added after it would go unchecked. Each entry must also sit at its own key's index.
  for (int key = 0; key <= static_cast<int>(PcKey::Delete); ++key) {
    const PcKeyEntry& entry = PcKeyboardEntry(static_cast<PcKey>(key));
    EXPECT_EQ(static_cast<int>(entry.Key), key);
    EXPECT_TRUE(seen.insert(entry.Alone.ScanCode).second) << "scan code " << int(entry.Alone.ScanCode);
  }
}

TEST(PcKeyboard, CtrlWithALetter) {
  struct Case {
    char Letter;
    char Expected;
  };
  // Both cases of a letter give its place in the alphabet, so 'z' and 'Z' give 26. The characters
  // '@', '[', '`' and '{' border the two letter ranges and catch a bound that is off by one; 0
  // means no control code.
  const Case cases[] = {
      {'a', 1}, {'A', 1}, {'c', 3}, {'z', 26}, {'Z', 26},
      {'1', 0}, {'@', 0}, {'[', 0}, {'`', 0}, {'{', 0}, {static_cast<char>(0xE9), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PcCtrlLetter(c.Letter), c.Expected) << "letter " << int(c.Letter);
}

}  // namespace
}  // namespace platform::core
