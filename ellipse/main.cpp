// ellipse: an ellipse traced point by point, over and over, until a key is pressed.
#include "ellipse/tracer.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  return platform::RunProgram(
      "ellipse", ellipse::Main, platform::ConsoleKind::StandardStreams,
      {argc, argv, "An ellipse traced point by point around the centre of the screen."});
}
