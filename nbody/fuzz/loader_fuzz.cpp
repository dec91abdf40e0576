// Fuzz target of the scenario loader: any bytes as a scenario file, read from the standard
// input and from a file by name, and two steps of the simulation on what was loaded. A stop
// is allowed only as the loader's own refusal (exit code 1); the step never stops. Both ways
// load the same bodies, or refuse with the same line and reason.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nbody/scenario_file.h"
#include "nbody/simulation.h"
#include "platform/graphics.h"
#include "platform/testing.h"

namespace {

std::string ScratchFile() {
  static const std::string path = "/tmp/nbody_loader_fuzz_" + std::to_string(getpid()) + ".scn";
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// What a load left: the bodies, or the refusal's text after the file's name.
struct Outcome {
  bool Loaded = false;
  std::string Refusal;
  std::string Bodies;
};

std::string BodiesText() {
  std::string text = std::to_string(nbody::BodyCount) + ":" + std::to_string(nbody::G.ToDouble());
  for (int k = 1; k <= nbody::BodyCount; ++k) {
    const nbody::Body& b = nbody::Bodies[k];
    for (const platform::real field : {b.PosX, b.PosY, b.PosZ, b.VelX, b.VelY, b.Mass})
      text += "," + std::to_string(field.ToDouble());
  }
  return text;
}

// Loads the console's input. A refusal of a bad number must tell its line.
Outcome Load(const std::string& consoleInput) {
  platform::testing::ResetPlatform();
  nbody::Bodies = {};
  nbody::BodyCount = 0;
  nbody::G = platform::real();
  platform::testing::SetConsoleInput(consoleInput);
  Outcome outcome;
  const auto stop = platform::testing::RunToStop(nbody::LoadScenario);
  if (stop) {
    Check(stop->ExitCode == 1 && stop->Message.rfind("nbody: ", 0) == 0);
    const std::size_t line = stop->Message.find(", line ");
    Check(line != std::string::npos);
    outcome.Refusal = stop->Message.substr(line);
    return outcome;
  }
  Check(nbody::BodyCount >= 1 && nbody::BodyCount <= nbody::MaxBodies);
  outcome.Loaded = true;
  outcome.Bodies = BodiesText();
  return outcome;
}

void RunSteps() {
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
  const auto stop = platform::testing::RunToStop([] {
    for (int step = 0; step < 2; ++step) {
      nbody::GravityStep();
      nbody::MoveBodies();
      nbody::PlotBodies();
    }
  });
  Check(!stop);
  platform::CloseGraph();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("BGI_DISPLAY", "headless", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // NOTE: the console's lines are counted from its first, the name's line.
  const Outcome piped = Load("\r\n" + bytes);
  if (piped.Loaded) RunSteps();

  // The same bytes by name take the file's own reading; the steps on them would repeat the
  // ones above.
  std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << bytes;
  const Outcome named = Load(ScratchFile() + "\n");
  std::remove(ScratchFile().c_str());

  Check(piped.Loaded == named.Loaded && piped.Bodies == named.Bodies);
  if (!piped.Loaded) {
    // The console's line numbers count the name's line too.
    const int pipedLine = std::atoi(piped.Refusal.c_str() + 7);
    const int namedLine = std::atoi(named.Refusal.c_str() + 7);
    Check(pipedLine == namedLine + 1);
    Check(piped.Refusal.substr(piped.Refusal.find(':')) == named.Refusal.substr(named.Refusal.find(':')));
  }
  return 0;
}
