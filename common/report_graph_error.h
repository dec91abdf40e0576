// ReportGraphError: the one report of a failed graphics registration, shared by the programs
// that register images.
#pragma once

#include <string>

namespace common {

// Writes "<context>: <GraphErrorMsg(GraphResult())>" as one line on standard error and stops
// the program with exit code 1.
[[noreturn]] void ReportGraphError(const std::string& context);

}  // namespace common
