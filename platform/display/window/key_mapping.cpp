// SDL key and text events to PC keyboard bytes: code page 437 for typed characters, the PC
// keyboard's codes (platform/core/pc_keyboard.h) for the keys without one.
#include "platform/display/window/key_mapping.h"

#include <SDL2/SDL_keyboard.h>

#include <iterator>

#include "platform/core/pc_keyboard.h"

namespace platform::display {
namespace {

using core::PcKey;

struct SdlKey {
  SDL_Scancode Scancode;
  PcKey Key;
};

// The keys without a character, by the physical key SDL names.
constexpr SdlKey kSdlKeys[] = {
    {SDL_SCANCODE_RETURN, PcKey::Enter},     {SDL_SCANCODE_RETURN2, PcKey::Enter},
    {SDL_SCANCODE_KP_ENTER, PcKey::Enter},   {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_F1, PcKey::F1},            {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},            {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},            {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},            {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},            {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_F11, PcKey::F11},          {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_HOME, PcKey::Home},        {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},      {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down},        {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},    {SDL_SCANCODE_DELETE, PcKey::Delete},
};

// With Num Lock off the keypad is a second set of cursor keys; with it on, its digits arrive as
// text.
constexpr SdlKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_7, PcKey::Home},     {SDL_SCANCODE_KP_8, PcKey::Up},
    {SDL_SCANCODE_KP_9, PcKey::PageUp},   {SDL_SCANCODE_KP_4, PcKey::Left},
    {SDL_SCANCODE_KP_6, PcKey::Right},    {SDL_SCANCODE_KP_1, PcKey::End},
    {SDL_SCANCODE_KP_2, PcKey::Down},     {SDL_SCANCODE_KP_3, PcKey::PageDown},
    {SDL_SCANCODE_KP_0, PcKey::Insert},   {SDL_SCANCODE_KP_PERIOD, PcKey::Delete},
};

const SdlKey* Find(const SdlKey* first, const SdlKey* last, SDL_Scancode scancode) {
  for (; first != last; ++first)
    if (first->Scancode == scancode) return first;
  return nullptr;
}

}  // namespace

std::string KeyDownBytes(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  // Ctrl with the letter the layout puts on the key; Ctrl+Alt is AltGr on many layouts and
  // types a character instead.
  if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z)
    return std::string(1, core::PcCtrlLetter(static_cast<char>(keycode)));
  const SdlKey* key = Find(std::begin(kSdlKeys), std::end(kSdlKeys), scancode);
  if (key == nullptr && (modifiers & KMOD_NUM) == 0)
    key = Find(std::begin(kKeypadKeys), std::end(kKeypadKeys), scancode);
  return key != nullptr ? core::PcKeyBytes(key->Key, shift) : std::string{};
}

std::string KeyTranslator::KeyDown(SDL_Scancode scancode, SDL_Keycode keycode,
                                   std::uint16_t modifiers) {
  const bool plain = (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_MODE | KMOD_SHIFT | KMOD_GUI)) == 0;
  // Any other key ends the wait for the back-quote key's own text: a dead key on that spot
  // gives none, and the next key's text must go through.
  swallowText_ = scancode == SDL_SCANCODE_GRAVE && plain;
  if (swallowText_) return core::PcKeyBytes(PcKey::BackQuote);
  return KeyDownBytes(scancode, keycode, modifiers);
}

std::string KeyTranslator::Text(std::string_view utf8) {
  if (swallowText_) {
    swallowText_ = false;
    return {};
  }
  return TextInputBytes(utf8);
}

}  // namespace platform::display
