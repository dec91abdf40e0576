// nbody: bodies loaded from a scenario file pull on each other and leave coloured trails until
// a key is pressed.
#include "nbody/simulation.h"
#include "platform/runtime.h"

int main() {
  return platform::RunProgram("nbody", nbody::Main, platform::ConsoleKind::TextScreen);
}
