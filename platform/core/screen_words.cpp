// The words standing on a screen: text drawn over the most of other text, or a filled rectangle
// over the most of it, leaves it no longer there to read.
#include <algorithm>

#include "platform/core/screen.h"

namespace platform::display {
namespace {

// NOTE: half of the text's box, not any overlap: a stroked font's box is taller than its
// letters, and rows of such text stand closer than their boxes' height.
bool Covers(const ScreenWords& words, int left, int top, int right, int bottom) {
  const long long across = std::min(right + 1, words.X + words.Width) - std::max(left, words.X);
  const long long down = std::min(bottom + 1, words.Y + words.Height) - std::max(top, words.Y);
  if (across <= 0 || down <= 0) return false;
  return 2 * across * down >= static_cast<long long>(words.Width) * words.Height;
}

}  // namespace

void PutWords(Screen& screen, ScreenWords words) {
  if (!screen.KeepsWords || words.Text.empty()) return;
  EraseWords(screen, words.X, words.Y, words.X + words.Width - 1, words.Y + words.Height - 1);
  screen.Words.push_back(std::move(words));
  ++screen.WordsCounter;
}

void EraseWords(Screen& screen, int left, int top, int right, int bottom) {
  if (!screen.KeepsWords) return;
  const auto hidden = std::remove_if(screen.Words.begin(), screen.Words.end(),
                                     [&](const ScreenWords& words) {
                                       return Covers(words, left, top, right, bottom);
                                     });
  if (hidden == screen.Words.end()) return;
  screen.Words.erase(hidden, screen.Words.end());
  ++screen.WordsCounter;
}

void ClearWords(Screen& screen) {
  if (!screen.KeepsWords || screen.Words.empty()) return;
  screen.Words.clear();
  ++screen.WordsCounter;
}

}  // namespace platform::display
