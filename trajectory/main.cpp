// trajectory: the ballistic-flight program.
#include "platform/runtime.h"
#include "trajectory/screens.h"

int main() {
  return platform::RunProgram("trajectory", trajectory::Main, platform::ConsoleKind::TextScreen);
}
