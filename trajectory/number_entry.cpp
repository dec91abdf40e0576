// Keyboard number entry: every key is echoed in graphics, one character cell of 10 pixels after
// the other, until a carriage return; the text is then read as a real.
#include "platform/console.h"
#include "platform/graphics.h"
#include "trajectory/screens.h"

namespace trajectory {
namespace {

constexpr char CarriageReturn = '\r';
constexpr std::size_t LongestText = 255;
constexpr int CharacterStep = 10;

}  // namespace

real TextToNumber(const std::string& text) {
  const platform::ParsedReal parsed = platform::ParseReal(text);
  return parsed.ErrorPosition == 0 ? parsed.Value : real(0);
}

real ReadNumber(std::int16_t x, std::int16_t y) {
  std::string text;
  char lastKey = 0;  // none yet
  while (lastKey != CarriageReturn) {
    if (!platform::KeyPressed()) continue;
    lastKey = platform::ReadKey();
    // NOTE: there is no editing: backspace, escape and the two characters of a function key are
    // kept and drawn like any other.
    if (lastKey != CarriageReturn && text.size() < LongestText) text.push_back(lastKey);
    // Every key read is drawn, the carriage return too, at the place of the text's last
    // character; a key without a glyph in the font in force draws nothing.
    const auto column = static_cast<std::int16_t>(x + CharacterStep * static_cast<int>(text.size()));
    platform::OutTextXY(column, y, std::string(1, lastKey));
  }
  return TextToNumber(text);
}

}  // namespace trajectory
