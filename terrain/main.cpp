// terrain: a random landscape, smoothed and drawn as an oblique view, until a key is pressed.
#include "platform/runtime.h"
#include "terrain/landscape.h"

int main(int argc, char** argv) {
  return platform::RunProgram(
      "terrain", terrain::Main, platform::ConsoleKind::TextScreen,
      {argc, argv, "A random landscape from a smoothed height field, drawn as an oblique view."});
}
