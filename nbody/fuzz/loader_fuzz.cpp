// Fuzz target of the scenario loader: any bytes as a scenario file, read from the standard
// input and from a file by name, and two steps of the simulation on what was loaded. A stop
// is allowed only as the loader's own refusal (exit code 1); the step never stops.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nbody/scenario_file.h"
#include "nbody/scenario_lines.h"
#include "nbody/simulation.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/testing.h"

namespace {

std::string ScratchFile() {
  static const std::string path = "/tmp/nbody_loader_fuzz_" + std::to_string(getpid()) + ".scn";
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// Loads the console's input; false when the loader refused it. A refusal of a file by name
// must tell the line of its bad number.
bool Load(const std::string& consoleInput, bool byName) {
  platform::testing::ResetPlatform();
  nbody::Bodies = {};
  nbody::BodyCount = 0;
  nbody::G = platform::real();
  platform::testing::SetConsoleInput(consoleInput);
  try {
    nbody::LoadScenario();
  } catch (const platform::ProgramStop& stop) {
    Check(stop.ExitCode == 1 && stop.Message.rfind("nbody: ", 0) == 0);
    if (byName && stop.Message.find("is not a number") != std::string::npos)
      Check(stop.Message.find(", line ") != std::string::npos);
    return false;
  }
  Check(nbody::BodyCount >= 1 && nbody::BodyCount <= nbody::MaxBodies);
  return true;
}

void RunSteps() {
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
  try {
    for (int step = 0; step < 2; ++step) {
      nbody::GravityStep();
      nbody::MoveBodies();
      nbody::PlotBodies();
    }
  } catch (const platform::ProgramStop&) {
    std::abort();
  }
  platform::CloseGraph();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("BGI_DISPLAY", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  if (Load("\n" + bytes, false)) RunSteps();

  // NOTE: the same bytes by name take the file's own reading and the error's line search; the
  // steps on them would repeat the ones above.
  std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << bytes;
  Load(ScratchFile() + "\n", true);
  std::remove(ScratchFile().c_str());

  for (int ordinal = 1; ordinal <= 8; ++ordinal) {
    const int line = nbody::LineOfNumber(bytes, ordinal);
    Check(line >= 0 && line <= static_cast<int>(size) + 1);
  }
  return 0;
}
