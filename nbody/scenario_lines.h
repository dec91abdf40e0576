// Where in a scenario file a number stands: the line of the n-th number, found by reading the
// text the way the loader reads it, so that a bad number can be reported with its line.
#pragma once

#include <string>
#include <string_view>

namespace nbody {

// The 1-based line on which the ordinal-th number (1-based) of the text begins, each number being
// followed by a skip to the next line as the loader does; 0 when the text holds fewer numbers.
// Before a number every character of code 32 or below but 26 is skipped; code 26 ends the text.
int LineOfNumber(std::string_view text, int ordinal);

// The same for a file by name; 0 when it cannot be read.
int LineOfNumberInFile(const std::string& path, int ordinal);

}  // namespace nbody
