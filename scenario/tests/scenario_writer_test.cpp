// The scenario writer's dialogue, run in-process: console answers in, exact prompts and exact
// file bytes out, and the stops for a file that cannot be made and for answers of the wrong kind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/runtime.h"
#include "platform/testing.h"
#include "scenario/scenario_writer.h"

namespace scenario {
namespace {

// One body's prompts as the console shows them. The dialogue sends these with WriteLine, so each
// ends in a line feed; the typed answers are not part of the captured output.
const std::string BodyPrompts =
    "X position:\nY position:\nZ position:\nX velocity:\nY velocity:\nmass:\n";
// The three prompts before the first body. They are sent with Write, without a line end, so they
// run together here.
const std::string Opening = "Name of File:Number of Objects:Constant for G:";

// One line of the expected file: the caller gives all 17 characters, with a leading space where a
// negative number has its minus sign, and CR LF is added, 19 bytes in all.
std::string Line(const char* seventeen) { return std::string(seventeen) + "\r\n"; }

// Puts `by` in place of each `mark`. The search resumes behind the inserted text, so a `by` that
// contains `mark` is not replaced again. `mark` must not be empty, since an empty one is found at
// every position and the loop would not end.
std::string Replace(std::string text, const std::string& mark, const std::string& by) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, mark.size(), by);
  return text;
}

// Gives each test a fresh temporary folder and a path in it. The file itself is not created here,
// so its presence after a run shows that the dialogue made it.
class ScenarioWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/scenario_writer_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/bodies.scn";
  }
  void TearDown() override {
    platform::testing::ResetPlatform();
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(file_.c_str());
    rmdir(dir_.c_str());
  }
  std::string FileBytes() const {
    // Binary mode keeps the CR LF pairs as they are on disk.
    std::ifstream in(file_, std::ios::binary);
    // Tells a missing file from an empty one: a rejected count leaves an empty file, since the
    // file is created before the count is asked for.
    if (!in) return "<no file>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
  std::string file_;
};

TEST_F(ScenarioWriterTest, DialogueWritesTheFileLineByLine) {
  struct Case {
    const char* Name;
    std::string Answers;  // {file} stands for the file's path
    int ExitCode;
    std::string Shown;
    std::string File;
    std::string Errors;
  };
  // Answers run in the order name, count, constant, then six numbers per body. The count is not
  // written, so a file has 1 + 6 * count lines: 13 for two bodies, and just the constant for 0 or
  // -3, where the body loop does not run.
  const Case cases[] = {
      {"two bodies",
       "{file}\n2\n1\n100\n200\n0\n0.5\n-0.25\n1000\n300.5\n-1e-3\n7\n12345678901234\n0\n2.5\n",
       0, Opening + BodyPrompts + BodyPrompts,
       Line(" 1.0000000000E+00") + Line(" 1.0000000000E+02") + Line(" 2.0000000000E+02") +
           Line(" 0.0000000000E+00") + Line(" 5.0000000000E-01") + Line("-2.5000000000E-01") +
           Line(" 1.0000000000E+03") + Line(" 3.0050000000E+02") + Line("-1.0000000000E-03") +
           Line(" 7.0000000000E+00") + Line(" 1.2345678901E+13") + Line(" 0.0000000000E+00") +
           Line(" 2.5000000000E+00"),
       ""},
      {"no bodies", "{file}\n0\n6.67e-11\n", 0, Opening, Line(" 6.6700000000E-11"), ""},
      {"a negative count", "{file}\n-3\n-250\n", 0, Opening, Line("-2.5000000000E+02"), ""},
      {"blank lines skipped, text after the number ignored",
       "{file}\n\n\n  1 body\n\n 2 G\n3\n4\n5\n6\n7\n8\n", 0, Opening + BodyPrompts,
       Line(" 2.0000000000E+00") + Line(" 3.0000000000E+00") + Line(" 4.0000000000E+00") +
           Line(" 5.0000000000E+00") + Line(" 6.0000000000E+00") + Line(" 7.0000000000E+00") +
           Line(" 8.0000000000E+00"),
       ""},
      {"end of input counts as 0", "{file}\n1\n9\n1\n", 0, Opening + BodyPrompts,
       Line(" 9.0000000000E+00") + Line(" 1.0000000000E+00") + Line(" 0.0000000000E+00") +
           Line(" 0.0000000000E+00") + Line(" 0.0000000000E+00") + Line(" 0.0000000000E+00") +
           Line(" 0.0000000000E+00"),
       ""},
      {"end-of-text mark ends the input", "{file}\n0\n\x1a", 0, Opening,
       Line(" 0.0000000000E+00"), ""},
      {"twelve digits stored as eleven", "{file}\r\n0\r\n1.23456789016\r\n", 0, Opening,
       Line(" 1.2345678902E+00"), ""},
      {"count not a number", "{file}\nabc\n1\n", 1, "Name of File:Number of Objects:", "",
       "scenario: Number of Objects: 'abc' is not a whole number\n"},
      {"count not whole", "{file}\n1.5\n1\n", 1, "Name of File:Number of Objects:", "",
       "scenario: Number of Objects: '1.5' is not a whole number\n"},
      {"count beyond 16 bits", "{file}\n70000\n1\n", 1, "Name of File:Number of Objects:", "",
       "scenario: Number of Objects: '70000' is out of range (-32768 to 32767)\n"},
      {"value not a number keeps the lines before", "{file}\n1\n1\n10\nten\n", 1,
       Opening + "X position:\nY position:\n",
       Line(" 1.0000000000E+00") + Line(" 1.0000000000E+01"),
       "scenario: Y position: 'ten' is not a number\n"},
      {"file cannot be created", "{dir}/missing/bodies.scn\n0\n1\n", 1, "Name of File:",
       "<no file>",
       "scenario: cannot create file '{dir}/missing/bodies.scn': No such file or directory\n"},
      {"file cannot be written", "/dev/full\n0\n1\n", 1, Opening, "<no file>",
       "scenario: cannot write '/dev/full': No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All rows share one fixture, so console and platform state is reset for each.
    platform::testing::ResetPlatform();
    // Without this, a row that expects no file would find the one left by the row before.
    std::remove(file_.c_str());
    platform::testing::SetConsoleInput(
        Replace(Replace(c.Answers, "{file}", file_), "{dir}", dir_));
    // RunProgram hands back the exit code even when the dialogue stops early, so the remaining
    // rows still run.
    EXPECT_EQ(platform::RunProgram("scenario", Main), c.ExitCode);
    EXPECT_EQ(platform::testing::TakeConsoleOutput(), c.Shown);
    EXPECT_EQ(FileBytes(), c.File);
    EXPECT_EQ(platform::testing::TakeErrorOutput(), Replace(c.Errors, "{dir}", dir_));
  }
}

TEST_F(ScenarioWriterTest, ANameThatCannotBeUsedAsTypedMakesNoFile) {
  struct Case {
    const char* What;
    // A std::string built with an explicit length, as a plain C string would end at the NUL:
    // "a\0b.scn" has 7 characters.
    std::string Name;  // after the folder's path and a slash
    std::string Error;
  };
  const Case cases[] = {
      {"longer than 255 characters", std::string(300, 'a'),
       "scenario: Name of File: a name of more than 255 characters cannot be used\n"},
      {"a NUL byte", std::string("a\0b.scn", 7),
       "scenario: cannot create file '{dir}/a\\x00b.scn': a file name cannot hold a NUL byte\n"},
      {"a letter the code page lacks", "\xE4\xB8\xAD.scn",
       "scenario: Name of File: '{dir}/?.scn' holds U+4E2D, a character the PC's code page 437 "
       "lacks\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    platform::testing::ResetPlatform();
    platform::testing::SetConsoleInput(dir_ + "/" + c.Name + "\n0\n1\n");
    EXPECT_EQ(platform::RunProgram("scenario", Main), 1);
    EXPECT_EQ(platform::testing::TakeErrorOutput(), Replace(c.Error, "{dir}", dir_));
    // Only the first prompt appears, so the run stopped before asking for the count.
    EXPECT_EQ(platform::testing::TakeConsoleOutput(), "Name of File:");
    // rmdir fails on a folder that holds anything, so its success proves that no file was made
    // under any name, a shortened one included.
    EXPECT_EQ(rmdir(dir_.c_str()), 0) << "a file was made in the folder";
    // Puts the folder back for the next row and for TearDown.
    mkdir(dir_.c_str(), 0700);
  }
}

TEST_F(ScenarioWriterTest, AnExistingFileIsReplaced) {
  // The temporary stream closes at the end of this statement, so the 1000 bytes are on disk before
  // the dialogue opens the file. They outnumber the 19 bytes written later, so any remainder would
  // show.
  std::ofstream(file_, std::ios::binary) << std::string(1000, 'x');
  platform::testing::SetConsoleInput(file_ + "\n0\n1\n");
  EXPECT_EQ(platform::RunProgram("scenario", Main), 0);
  EXPECT_EQ(FileBytes(), Line(" 1.0000000000E+00"));
}

// With no name typed, the scenario's lines land in the console output, each right after the prompt
// it answers; the constant's follows on the same line because its prompt has no line end.
TEST_F(ScenarioWriterTest, AnEmptyNameWritesTheScenarioBetweenThePromptsInTheFilesBytes) {
  // The scenario's lines end CR LF as in a file; the prompts keep the console's line end.
  platform::testing::SetConsoleInput("\n1\n5\n1\n2\n3\n4\n-5\n6\n");
  EXPECT_EQ(platform::RunProgram("scenario", Main), 0);
  EXPECT_EQ(platform::testing::TakeConsoleOutput(),
            "Name of File:Number of Objects:Constant for G: 5.0000000000E+00\r\n"
            "X position:\n 1.0000000000E+00\r\nY position:\n 2.0000000000E+00\r\n"
            "Z position:\n 3.0000000000E+00\r\nX velocity:\n 4.0000000000E+00\r\n"
            "Y velocity:\n-5.0000000000E+00\r\nmass:\n 6.0000000000E+00\r\n");
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
}

}  // namespace
}  // namespace scenario
