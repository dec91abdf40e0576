// The scenario writer: writes scenario files for nbody from a console dialogue.
#include "platform/runtime.h"
#include "scenario/scenario_writer.h"

int main(int argc, char** argv) {
  return platform::RunProgram(
      "scenario", scenario::Main, platform::ConsoleKind::StandardStreams,
      {argc, argv, "A console dialogue that writes scenario files for nbody."});
}
