// Browser key events to PC keyboard bytes.
#include "platform/display/browser_keys.h"

#include "platform/display/typed_text.h"

namespace platform::display {
namespace {

struct NamedKey {
  std::string_view Name;
  int ScanCode;
};

// The keys without a character, by the names KeyboardEvent.key gives them. With Num Lock off the
// keypad's keys have these names too, so they are a second set of cursor keys, as on the PC.
constexpr NamedKey kNamedKeys[] = {
    {"F1", 59},        {"F2", 60},         {"F3", 61},       {"F4", 62},       {"F5", 63},
    {"F6", 64},        {"F7", 65},         {"F8", 66},       {"F9", 67},       {"F10", 68},
    {"F11", 133},      {"F12", 134},       {"Home", 71},     {"ArrowUp", 72},  {"PageUp", 73},
    {"ArrowLeft", 75}, {"ArrowRight", 77}, {"End", 79},      {"ArrowDown", 80}, {"PageDown", 81},
    {"Insert", 82},    {"Delete", 83},
};

std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Whether text is exactly one UTF-8 character (a key's name is longer).
bool OneCharacter(std::string_view text) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return text.size() == length;
}

}  // namespace

std::string BrowserKeyBytes(std::string_view code, std::string_view key, unsigned modifiers) {
  const bool shift = (modifiers & kBrowserShift) != 0;
  const bool ctrl = (modifiers & kBrowserCtrl) != 0;
  const bool alt = (modifiers & kBrowserAlt) != 0;
  const bool meta = (modifiers & kBrowserMeta) != 0;
  if (code == "Backquote" && modifiers == 0) return "`";
  // Ctrl with the letter the layout puts on the key; Ctrl+Alt is AltGr on many layouts and types
  // a character instead.
  if (ctrl && !alt && key.size() == 1) {
    const char letter = static_cast<char>(key.front() | 0x20);
    if (letter >= 'a' && letter <= 'z') return std::string(1, static_cast<char>(letter - 'a' + 1));
  }
  if (key == "Enter") return "\r";
  if (key == "Backspace") return "\b";
  if (key == "Escape") return "\x1b";
  if (key == "Tab") return shift ? Extended(15) : "\t";
  for (const NamedKey& named : kNamedKeys)
    if (key == named.Name) return Extended(named.ScanCode);
  // The browser's and the desktop's shortcuts stay theirs.
  if ((ctrl && !alt) || meta) return {};
  if (!OneCharacter(key)) return {};
  return TextInputBytes(key);
}

}  // namespace platform::display
