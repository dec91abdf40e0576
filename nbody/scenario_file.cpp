// The body table and its loading from a scenario file, and the start of the graphics screen.
#include "nbody/scenario_file.h"

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace nbody {

std::array<Body, MaxBodies + 1> Bodies;
real G;
std::int16_t BodyCount = 0;

namespace {

// The scenario file, left open to the end of the run as the loading leaves it.
platform::TextFile& ScenarioFile() {
  static platform::TextFile* file = new platform::TextFile;
  return *file;
}

[[noreturn]] void StopLoading(const std::string& message) {
  platform::Stop(1, "nbody: " + message);
}

// Reads the numbers of one file in order, each followed by a skip to the next line, and stops
// the program at a number that cannot be read.
class NumberReader {
 public:
  explicit NumberReader(const std::string& name) : name_(name) {}

  // The next number; metEnd tells whether the read found the end of the data instead.
  real Next(bool& metEnd) {
    platform::TextFile& file = ScenarioFile();
    const real value = platform::ReadReal(file);
    if (platform::IoFailed()) StopAtBadNumber();
    // NOTE: the text file tells whether a number stood there, so a 0 that ends the data
    // without a line end is told from no number alike in a file and in a pipe.
    metEnd = !platform::LastReadFoundNumber(file);
    platform::SkipLine(file);
    return value;
  }

  real Next() {
    bool metEnd = false;
    return Next(metEnd);
  }

  bool AtEnd() const { return platform::AtEnd(ScenarioFile()); }

  std::string Label() const {
    return name_.empty() ? std::string("standard input") : platform::QuotedText(name_);
  }

 private:
  [[noreturn]] void StopAtBadNumber() const {
    StopLoading(Label() + ", line " + std::to_string(platform::LastNumberLine(ScenarioFile())) +
                ": " + platform::IoFailureReason());
  }

  const std::string& name_;
};

// The six lines of a body, in the order of the file. firstMetEnd tells whether the first read
// already found the end of the data, so that every read of the body did.
Body ReadBody(NumberReader& reader, bool& firstMetEnd) {
  Body body;
  body.PosX = reader.Next(firstMetEnd);
  body.PosY = reader.Next();
  body.PosZ = reader.Next();
  body.VelX = reader.Next();
  body.VelY = reader.Next();
  body.Mass = reader.Next();
  return body;
}

}  // namespace

void LoadScenario() {
  BodyCount = 0;
  platform::WriteLine(platform::Output(), "File Name");
  const std::string name = platform::ReadLine(platform::Input());
  // NOTE: its first 255 characters would name another file than the one typed.
  if (platform::LastLineCut(platform::Input()))
    StopLoading("a file name of more than 255 characters cannot be used");

  platform::TextFile& file = ScenarioFile();
  platform::Reset(file, name);
  if (platform::IoFailed()) StopLoading(platform::IoFailureReason());

  NumberReader reader(name);
  G = reader.Next();
  for (;;) {
    bool metEnd = false;
    if (BodyCount == MaxBodies) {
      // More data follows the 60th body: one look tells whether it is more than blank lines.
      reader.Next(metEnd);
      if (!metEnd) {
        platform::WriteWarningLine("nbody: " + reader.Label() + " holds more than " +
                                 std::to_string(MaxBodies) + " bodies; the first " +
                                 std::to_string(MaxBodies) + " are loaded");
      }
      break;
    }
    const Body body = ReadBody(reader, metEnd);
    // NOTE: blank lines or blanks after the last body, as editors leave them, give a body
    // whose every read met the end of the data: it is not one of the file's bodies.
    if (BodyCount >= 1 && metEnd) break;
    Bodies[++BodyCount] = body;
    if (reader.AtEnd()) break;
  }
}

void SetUpSimulation() {
  LoadScenario();
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "C:\\tp\\bgi");
}

}  // namespace nbody
