// Helpers of nbody's tests: a clean body table, scenario files written by the scenario program
// (or, where it is not built, in its exact format), and running a routine to its stop.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nbody/scenario_file.h"
#include "platform/console.h"
#include "platform/real.h"
#include "platform/testing.h"

namespace nbody::test {

// A body as typed into the scenario program: its six numbers as text, in file order.
struct TypedBody {
  std::string PosX, PosY, PosZ, VelX, VelY, Mass;
};

inline void ClearBodies() {
  Bodies = {};
  BodyCount = 0;
  G = real();
}

inline real Parsed(const std::string& text) { return platform::ParseReal(text).Value; }

// The stop a routine ends with, if any.
inline std::optional<platform::testing::StopSeen> StopOf(const std::function<void()>& routine) {
  return platform::testing::RunToStop(routine);
}

// A folder of its own for each test's files, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nbody_test_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The scenario program of this build, from SUITE_BIN; empty when it is not there.
inline std::string ScenarioProgram() {
  const char* bin = std::getenv("SUITE_BIN");
  if (bin == nullptr) return {};
  const std::filesystem::path program = std::filesystem::path(bin) / "scenario";
  return std::filesystem::exists(program) ? program.string() : std::string();
}

// Writes a scenario file by feeding the scenario program its dialogue; where the program is not
// built, writes the same bytes itself (each number in the 17-character form, CR LF).
inline void WriteScenario(const ScratchFolder& folder, const std::string& path,
                          const std::string& g, const std::vector<TypedBody>& bodies) {
  std::string dialogue = path + "\n" + std::to_string(bodies.size()) + "\n" + g + "\n";
  for (const TypedBody& b : bodies)
    dialogue += b.PosX + "\n" + b.PosY + "\n" + b.PosZ + "\n" + b.VelX + "\n" + b.VelY + "\n" +
                b.Mass + "\n";
  const std::string program = ScenarioProgram();
  if (!program.empty()) {
    const std::string answers = folder.Write("dialogue.txt", dialogue);
    const std::string command = "'" + program + "' < '" + answers + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return;
  }
  std::fprintf(stderr,
               "note: scenario program not found in SUITE_BIN; file written in its format\n");
  std::string bytes = platform::FormatScientific(Parsed(g)) + "\r\n";
  for (const TypedBody& b : bodies)
    for (const std::string* value : {&b.PosX, &b.PosY, &b.PosZ, &b.VelX, &b.VelY, &b.Mass})
      bytes += platform::FormatScientific(Parsed(*value)) + "\r\n";
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace nbody::test
