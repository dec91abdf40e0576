// nbody: bodies loaded from a scenario file pull on each other and leave coloured trails until
// a key is pressed.
#include "nbody/simulation.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  return platform::RunProgram(
      "nbody", nbody::Main, platform::ConsoleKind::TextScreen,
      {argc, argv, "Gravity of up to 60 bodies read from a scenario file, each leaving a trail."});
}
