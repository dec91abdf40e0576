// The table of the PC keyboard's keys and their codes.
#include "platform/core/pc_keyboard.h"

namespace platform::core {
namespace {

// In the order of PcKey.
// NOTE: Shift is given for Tab alone: a shifted function or cursor key gives its plain code on
// every display (the PC's own Shift+F1 is scan code 84), and a shifted key with a character
// arrives as that character's text.
constexpr PcKeyEntry kPcKeys[] = {
    {PcKey::Escape, {1, 27}, {}},
    {PcKey::Backspace, {14, 8}, {}},
    {PcKey::Tab, {15, 9}, {15, 0}},
    {PcKey::Enter, {28, 13}, {}},
    {PcKey::BackQuote, {41, '`'}, {}},
    {PcKey::F1, {59, 0}, {}},
    {PcKey::F2, {60, 0}, {}},
    {PcKey::F3, {61, 0}, {}},
    {PcKey::F4, {62, 0}, {}},
    {PcKey::F5, {63, 0}, {}},
    {PcKey::F6, {64, 0}, {}},
    {PcKey::F7, {65, 0}, {}},
    {PcKey::F8, {66, 0}, {}},
    {PcKey::F9, {67, 0}, {}},
    {PcKey::F10, {68, 0}, {}},
    {PcKey::F11, {133, 0}, {}},
    {PcKey::F12, {134, 0}, {}},
    {PcKey::Home, {71, 0}, {}},
    {PcKey::Up, {72, 0}, {}},
    {PcKey::PageUp, {73, 0}, {}},
    {PcKey::Left, {75, 0}, {}},
    {PcKey::Right, {77, 0}, {}},
    {PcKey::End, {79, 0}, {}},
    {PcKey::Down, {80, 0}, {}},
    {PcKey::PageDown, {81, 0}, {}},
    {PcKey::Insert, {82, 0}, {}},
    {PcKey::Delete, {83, 0}, {}},
};

constexpr bool InKeyOrder() {
  for (std::size_t i = 0; i < std::size(kPcKeys); ++i)
    if (static_cast<std::size_t>(kPcKeys[i].Key) != i) return false;
  return true;
}
static_assert(InKeyOrder(), "kPcKeys must follow the order of PcKey");
static_assert(std::size(kPcKeys) == static_cast<std::size_t>(PcKey::Delete) + 1);

}  // namespace

const PcKeyEntry& PcKeyboardEntry(PcKey key) { return kPcKeys[static_cast<std::size_t>(key)]; }

std::string PcKeyBytes(PcKey key, bool shift) {
  const PcKeyEntry& entry = PcKeyboardEntry(key);
  const bool shifted = shift && entry.Shift.ScanCode != 0;
  const PcKeyCode code = shifted ? entry.Shift : entry.Alone;
  if (code.Character != 0) return std::string(1, static_cast<char>(code.Character));
  return std::string{'\0', static_cast<char>(code.ScanCode)};
}

char PcCtrlLetter(char letter) {
  const char lower = static_cast<char>(letter | 0x20);
  if (lower < 'a' || lower > 'z') return 0;
  return static_cast<char>(lower - 'a' + 1);
}

}  // namespace platform::core
