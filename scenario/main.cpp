// The scenario writer: writes scenario files for nbody from a console dialogue.
#include "platform/runtime.h"
#include "scenario/scenario_writer.h"

int main() { return platform::RunProgram("scenario", scenario::Main); }
