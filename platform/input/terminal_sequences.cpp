// The byte sequences a terminal's keys send, decoded into the PC keyboard's codes
// (platform/core/pc_keyboard.h): the escape sequences of function and cursor keys, and the
// bytes it sends for Enter and Backspace, and the letters it sends in UTF-8.
#include <optional>
#include <string_view>

#include "platform/core/code_page_437.h"
#include "platform/core/pc_keyboard.h"
#include "platform/input/terminal.h"

namespace platform::terminal {
namespace {

using core::PcKey;

// A key as a terminal sends it; ESC [ Z is Shift+Tab.
struct TerminalKey {
  PcKey Key;
  bool Shift = false;
};

struct TildeSequence {
  int Number;
  TerminalKey Key;
};

// The keys sent as ESC [ <number> ~.
constexpr TildeSequence kTildeKeys[] = {
    {1, {PcKey::Home}},    {7, {PcKey::Home}},    {4, {PcKey::End}},      {8, {PcKey::End}},
    {2, {PcKey::Insert}},  {3, {PcKey::Delete}},  {5, {PcKey::PageUp}},   {6, {PcKey::PageDown}},
    {11, {PcKey::F1}},     {12, {PcKey::F2}},     {13, {PcKey::F3}},      {14, {PcKey::F4}},
    {15, {PcKey::F5}},     {17, {PcKey::F6}},     {18, {PcKey::F7}},      {19, {PcKey::F8}},
    {20, {PcKey::F9}},     {21, {PcKey::F10}},    {23, {PcKey::F11}},     {24, {PcKey::F12}},
};

struct LetterSequence {
  char Letter;
  TerminalKey Key;
};

// The keys sent as ESC [ <letter> or ESC O <letter>.
constexpr LetterSequence kLetterKeys[] = {
    {'A', {PcKey::Up}},   {'B', {PcKey::Down}}, {'C', {PcKey::Right}}, {'D', {PcKey::Left}},
    {'H', {PcKey::Home}}, {'F', {PcKey::End}},  {'P', {PcKey::F1}},    {'Q', {PcKey::F2}},
    {'R', {PcKey::F3}},   {'S', {PcKey::F4}},   {'Z', {PcKey::Tab, true}},
};

// The Linux console's F1 to F5: ESC [ [ <letter>.
constexpr LetterSequence kLinuxConsoleKeys[] = {
    {'A', {PcKey::F1}}, {'B', {PcKey::F2}}, {'C', {PcKey::F3}}, {'D', {PcKey::F4}}, {'E', {PcKey::F5}},
};

std::optional<TerminalKey> TildeKey(int number) {
  for (const TildeSequence& sequence : kTildeKeys)
    if (sequence.Number == number) return sequence.Key;
  return std::nullopt;
}

template <std::size_t N>
std::optional<TerminalKey> LetterKey(const LetterSequence (&table)[N], char letter) {
  for (const LetterSequence& sequence : table)
    if (sequence.Letter == letter) return sequence.Key;
  return std::nullopt;
}

enum class Sequence { Complete, Unfinished, NotOne };

// Reads the escape sequence at the start of `text` (which begins with ESC): its length and
// the key it stands for (none for a sequence of no interest).
Sequence ParseEscape(const std::string& text, std::size_t& length, std::optional<TerminalKey>& key) {
  if (text.size() < 2) return Sequence::Unfinished;
  char kind = text[1];
  if (kind == 'O') {  // SS3: ESC O <letter>; ESC O M is the keypad's Enter
    if (text.size() < 3) return Sequence::Unfinished;
    length = 3;
    key = text[2] == 'M' ? TerminalKey{PcKey::Enter} : LetterKey(kLetterKeys, text[2]);
    return Sequence::Complete;
  }
  if (kind != '[') return Sequence::NotOne;
  if (text.size() < 3) return Sequence::Unfinished;
  if (text[2] == '[') {
    if (text.size() < 4) return Sequence::Unfinished;
    length = 4;
    key = LetterKey(kLinuxConsoleKeys, text[3]);
    return Sequence::Complete;
  }
  // CSI: parameters (digits and ;), then one final byte.
  int first = -1;
  bool inFirst = true;
  for (std::size_t i = 2; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (inFirst) first = (first < 0 ? 0 : first * 10) + (c - '0');
      if (first > 1000) first = 1000;
      continue;
    }
    if (c == ';') {
      inFirst = false;
      continue;
    }
    length = i + 1;
    if (c == '~')
      key = TildeKey(first);
    else if (static_cast<unsigned char>(c) >= 0x40 && static_cast<unsigned char>(c) <= 0x7E)
      key = LetterKey(kLetterKeys, c);
    else
      key = std::nullopt;
    return Sequence::Complete;
  }
  return Sequence::Unfinished;
}

// A byte outside an escape sequence: the terminal's Enter (a line feed) and Backspace (DEL) as
// the PC's, others as they are.
std::string PlainByteKeys(char byte) {
  switch (byte) {
    case 10: return core::PcKeyBytes(PcKey::Enter);
    case 127: return core::PcKeyBytes(PcKey::Backspace);
    default: return std::string(1, byte);
  }
}

// The number of bytes of the UTF-8 character a byte begins; 0 for a byte that begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

enum class Letter { Taken, Unfinished, NotOne };

// The UTF-8 character at `at`: its code page 437 byte added to keys (nothing when the code page
// lacks it, as for a letter typed in the window).
Letter TakeLetter(const std::string& pending, std::size_t& at, std::string& keys) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(pending[at]));
  if (length == 0) return Letter::NotOne;
  for (std::size_t i = at + 1; i < pending.size() && i < at + length; ++i)
    if ((static_cast<unsigned char>(pending[i]) & 0xC0) != 0x80) return Letter::NotOne;
  if (pending.size() - at < length) return Letter::Unfinished;
  std::string_view rest(pending.data() + at, length);
  const std::optional<char32_t> character = core::TakeUtf8Character(rest);
  if (!character || !rest.empty()) return Letter::NotOne;
  const int byte = core::CodePage437Byte(*character);
  if (byte >= 0x80 || byte == 0x14 || byte == 0x15) keys += static_cast<char>(byte);
  at += length;
  return Letter::Taken;
}

}  // namespace

std::string DecodeKeys(std::string& pending, bool escapeTimedOut) {
  std::string keys;
  std::size_t at = 0;
  while (at < pending.size()) {
    char byte = pending[at];
    if (static_cast<unsigned char>(byte) >= 0x80) {
      const Letter letter = TakeLetter(pending, at, keys);
      if (letter == Letter::Taken) continue;
      if (letter == Letter::Unfinished && !escapeTimedOut) {
        pending.erase(0, at);
        return keys;
      }
      // NOTE: bytes that are not UTF-8 (a terminal of another character set) stay as they are.
    }
    if (byte != 27) {
      keys += PlainByteKeys(byte);
      ++at;
      continue;
    }
    std::size_t length = 0;
    std::optional<TerminalKey> key;
    switch (ParseEscape(pending.substr(at), length, key)) {
      case Sequence::Complete:
        if (key) keys += core::PcKeyBytes(key->Key, key->Shift);
        at += length;
        break;
      case Sequence::Unfinished:
        if (!escapeTimedOut) {
          pending.erase(0, at);
          return keys;
        }
        [[fallthrough]];
      case Sequence::NotOne:
        keys += '\x1b';  // the Esc key itself; what follows is read on its own
        ++at;
        break;
    }
  }
  pending.clear();
  return keys;
}

}  // namespace platform::terminal
