// terrain: a random landscape, smoothed and drawn as an oblique view, until a key is pressed.
#include "platform/runtime.h"
#include "terrain/landscape.h"

int main() {
  return platform::RunProgram("terrain", terrain::Main, platform::ConsoleKind::TextScreen);
}
