// trajectory: the ballistic-flight program.
#include "platform/runtime.h"
#include "trajectory/screens.h"

// Hands the program's body, Main, to the platform runner and returns the runner's result as exit
// status.
int main(int argc, char** argv) {
  return platform::RunProgram(
      "trajectory", trajectory::Main, platform::ConsoleKind::TextScreen,
      {argc, argv, "Ballistic flight: a projectile over flat ground, its flight and its table."});
}
