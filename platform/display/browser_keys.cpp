// Browser key events to PC keyboard bytes: code page 437 for typed characters, the PC
// keyboard's codes (platform/core/pc_keyboard.h) for the keys without one. The keys that move
// the browser's focus or stand for its shortcuts (Tab, the function keys, anything with Ctrl,
// Alt or Meta) are left to the browser.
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
    {"Home", PcKey::Home},      {"ArrowUp", PcKey::Up},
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
  // NOTE: Ctrl+Alt is AltGr on many layouts, which types a character; Ctrl, Alt or Meta alone
  // with a key is the browser's or the desktop's shortcut (reload, find, zoom, back).
  const bool altGr = ctrl && alt;
  if (meta || ((ctrl || alt) && !altGr)) return {};
  for (const NamedKey& named : kNamedKeys)
    if (key == named.Name) return altGr ? std::string{} : core::PcKeyBytes(named.Key, shift);
  // Tab and Shift+Tab move the browser's focus, the function keys are its own (F5 reload, F11
  // full screen, F3 find): a key's name, not a character.
  if (!OneCharacter(key)) return {};
  return TextInputBytes(key);
}

}  // namespace platform::display
