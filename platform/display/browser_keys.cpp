// Browser key events to PC keyboard bytes: code page 437 for typed characters, the PC
// keyboard's codes (platform/core/pc_keyboard.h) for the keys without one.
#include "platform/display/browser_keys.h"

#include "platform/core/pc_keyboard.h"
#include "platform/display/typed_text.h"

namespace platform::display {
namespace {

using core::PcKey;

struct NamedKey {
  std::string_view Name;
  PcKey Key;
};

// The keys without a character, by the names KeyboardEvent.key gives them. With Num Lock off the
// keypad's keys have these names too, so they are a second set of cursor keys, as on the PC.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", PcKey::Enter},    {"Backspace", PcKey::Backspace}, {"Escape", PcKey::Escape},
    {"Tab", PcKey::Tab},        {"F1", PcKey::F1},               {"F2", PcKey::F2},
    {"F3", PcKey::F3},          {"F4", PcKey::F4},               {"F5", PcKey::F5},
    {"F6", PcKey::F6},          {"F7", PcKey::F7},               {"F8", PcKey::F8},
    {"F9", PcKey::F9},          {"F10", PcKey::F10},             {"F11", PcKey::F11},
    {"F12", PcKey::F12},        {"Home", PcKey::Home},           {"ArrowUp", PcKey::Up},
    {"PageUp", PcKey::PageUp},  {"ArrowLeft", PcKey::Left},      {"ArrowRight", PcKey::Right},
    {"End", PcKey::End},        {"ArrowDown", PcKey::Down},      {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},  {"Delete", PcKey::Delete},
};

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
  if (code == "Backquote" && modifiers == 0) return core::PcKeyBytes(PcKey::BackQuote);
  // Ctrl with the letter the layout puts on the key; Ctrl+Alt is AltGr on many layouts and types
  // a character instead.
  if (ctrl && !alt && key.size() == 1) {
    const char control = core::PcCtrlLetter(key.front());
    if (control != 0) return std::string(1, control);
  }
  for (const NamedKey& named : kNamedKeys)
    if (key == named.Name) return core::PcKeyBytes(named.Key, shift);
  // The browser's and the desktop's shortcuts stay theirs.
  if ((ctrl && !alt) || meta) return {};
  if (!OneCharacter(key)) return {};
  return TextInputBytes(key);
}

}  // namespace platform::display
