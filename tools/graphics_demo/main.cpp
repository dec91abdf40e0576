// graphics_demo: opens the 640 x 350 screen, draws with every operation, waits for a key.
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "tools/graphics_demo/demo_screen.h"

namespace {

void Demo() {
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAMed;
  platform::InitGraph(driver, mode, "");
  graphicsdemo::DrawDemoScreen();
  while (!platform::KeyPressed()) {
  }
  platform::ReadKey();
  platform::CloseGraph();
}

}  // namespace

int main() { return platform::RunProgram("graphics_demo", Demo); }
