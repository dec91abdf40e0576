// The PC keyboard's keys that the displays' key mappings name, with the codes each gives the
// key queue as the PC's keyboard services report them: a character, or for a key without one
// the character 0 and then its scan code. The window's, the page's and the terminal's mappings
// turn their own names for keys into these.
#pragma once

#include <cstdint>
#include <string>

namespace platform::core {

enum class PcKey : std::uint8_t {
  Escape, Backspace, Tab, Enter, BackQuote,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
};

// What one press gives: the scan code and the character of the PC's key word.
struct PcKeyCode {
  std::uint8_t ScanCode = 0;
  std::uint8_t Character = 0;
};

struct PcKeyEntry {
  PcKey Key;
  PcKeyCode Alone;
  // With Shift held, where that gives another code than Alone; none ({0, 0}) elsewhere.
  PcKeyCode Shift;
};

// The key's entry in the table.
const PcKeyEntry& PcKeyboardEntry(PcKey key);

// The key queue's bytes for the key, alone or with Shift held: its character, or 0 and its scan
// code when it has none.
std::string PcKeyBytes(PcKey key, bool shift = false);

// Ctrl with a letter (either case) gives the letter's control code, 1 for A to 26 for Z; 0 for
// any other character.
char PcCtrlLetter(char letter);

}  // namespace platform::core
