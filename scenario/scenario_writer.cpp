// The scenario writer's dialogue. Every number goes to the file right after it is typed, one
// per line in the 17-character scientific form; no body is held in memory.
#include "scenario/scenario_writer.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/runtime.h"

namespace scenario {
namespace {

using platform::Input;
using platform::Output;

// The program's state: the file, the name typed for it, the number of bodies, the number just
// read and the body being asked for.
struct Dialogue {
  platform::TextFile ScenarioFile;
  std::string FileName;
  std::int16_t N = 0;
  platform::real Value;
  std::int16_t K = 0;
};

// The six numbers of a body, in the order of their lines in the file.
constexpr const char* BodyPrompts[] = {"X position:", "Y position:", "Z position:",
                                       "X velocity:", "Y velocity:", "mass:"};

[[noreturn]] void Stop(Dialogue& dialogue, const std::string& message) {
  platform::Close(dialogue.ScenarioFile);
  platform::Stop(1, "scenario: " + message);
}

// Stops when the file could not be created or written.
void CheckFile(Dialogue& dialogue) {
  if (platform::IoFailed()) Stop(dialogue, platform::IoFailureReason());
}

// Stops when the answer to the prompt was not a number of the kind asked for.
void CheckAnswer(Dialogue& dialogue, const char* prompt) {
  if (platform::IoFailed())
    Stop(dialogue, std::string(prompt) + " " + platform::IoFailureReason());
}

// Reads a real as the answer to the prompt and writes it as the file's next line.
void CopyValue(Dialogue& dialogue, const char* prompt) {
  dialogue.Value = platform::ReadReal(Input());
  CheckAnswer(dialogue, prompt);
  platform::SkipLine(Input());
  platform::WriteLine(dialogue.ScenarioFile, platform::FormatScientific(dialogue.Value));
  CheckFile(dialogue);
}

void ReadBodyCount(Dialogue& dialogue) {
  const char* prompt = "Number of Objects:";
  platform::Write(Output(), prompt);
  std::int32_t count = platform::ReadInteger(Input());
  CheckAnswer(dialogue, prompt);
  if (count < INT16_MIN || count > INT16_MAX)
    Stop(dialogue, std::string(prompt) + " '" + std::to_string(count) +
                       "' is out of range (-32768 to 32767)");
  dialogue.N = static_cast<std::int16_t>(count);
  platform::SkipLine(Input());
}

}  // namespace

void Main() {
  Dialogue dialogue;

  const char* prompt = "Name of File:";
  platform::Write(Output(), prompt);
  dialogue.FileName = platform::ReadLine(Input());
  CheckAnswer(dialogue, prompt);
  // NOTE: a name is used as typed or not at all: its first 255 characters would make another
  // file than the one named.
  if (platform::LastLineCut(Input()))
    Stop(dialogue, std::string(prompt) + " a name of more than 255 characters cannot be used");
  platform::Rewrite(dialogue.ScenarioFile, dialogue.FileName);
  CheckFile(dialogue);

  ReadBodyCount(dialogue);

  platform::Write(Output(), "Constant for G:");
  CopyValue(dialogue, "Constant for G:");

  for (int k = 1; k <= dialogue.N; ++k) {
    dialogue.K = static_cast<std::int16_t>(k);
    for (const char* prompt : BodyPrompts) {
      platform::WriteLine(Output(), prompt);
      CopyValue(dialogue, prompt);
    }
  }

  platform::Close(dialogue.ScenarioFile);
  CheckFile(dialogue);
}

}  // namespace scenario
