// ReportGraphError: context, ": " and the graphics library's message, then exit code 1.
#include "common/report_graph_error.h"

#include "platform/graphics.h"
#include "platform/runtime.h"

namespace common {

void ReportGraphError(const std::string& context) {
  platform::Stop(1, context + ": " + platform::GraphErrorMsg(platform::GraphResult()));
}

}  // namespace common
