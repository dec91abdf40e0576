// ReportGraphError: context, ": " and the graphics library's message, then exit code 1.
#include "common/report_graph_error.h"

#include "platform/console.h"
#include "platform/graphics.h"

namespace common {

void ReportGraphError(const std::string& context) {
  platform::ProgramStop stop;
  stop.ExitCode = 1;
  stop.Message = context + ": " + platform::GraphErrorMsg(platform::GraphResult());
  throw stop;
}

}  // namespace common
