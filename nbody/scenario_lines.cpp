// Locating the n-th number of a scenario file by its line.
#include "nbody/scenario_lines.h"

#include <fstream>
#include <iterator>

namespace nbody {

namespace {

constexpr char EndOfText = 26;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32 && c != EndOfText; }

// Whether a line ends at this character: LF, CR LF (counted at its LF) or a lone CR.
bool EndsLine(std::string_view text, std::size_t at) {
  if (text[at] == '\n') return true;
  return text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
}

}  // namespace

int LineOfNumber(std::string_view text, int ordinal) {
  int line = 1;
  std::size_t at = 0;
  for (int number = 1; number <= ordinal; ++number) {
    for (; at < text.size() && IsBlank(text[at]); ++at) {
      if (EndsLine(text, at)) ++line;
    }
    if (at == text.size() || text[at] == EndOfText) return 0;
    if (number == ordinal) return line;
    // The number and the rest of its line, line end included.
    for (; at < text.size() && text[at] != EndOfText; ++at) {
      if (EndsLine(text, at)) {
        ++at;
        ++line;
        break;
      }
    }
  }
  return 0;
}

int LineOfNumberInFile(const std::string& path, int ordinal) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return 0;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return LineOfNumber(text, ordinal);
}

}  // namespace nbody
