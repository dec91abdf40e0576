// Tests of the loading of scenario files: files of the scenario program, the ways text can
// stand in a file, the standard input, and the files the loader refuses or cuts short.
#include "nbody/scenario_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nbody/tests/nbody_test_support.h"
#include "platform/graphics.h"

namespace nbody {
namespace {

using test::Parsed;
using test::TypedBody;

// Expected values in the order the file holds them, so that a brace list reads like the file's
// lines.
struct Fields {
  double PosX, PosY, PosZ, VelX, VelY, Mass;
};

// Compares exactly, without a tolerance: the expected double is rounded to a real first, so both
// sides carry the same rounding. The index k is 1-based, as in Bodies.
void ExpectBody(int k, const Fields& f) {
  SCOPED_TRACE("body " + std::to_string(k));
  EXPECT_EQ(Bodies[k].PosX, real(f.PosX));
  EXPECT_EQ(Bodies[k].PosY, real(f.PosY));
  EXPECT_EQ(Bodies[k].PosZ, real(f.PosZ));
  EXPECT_EQ(Bodies[k].VelX, real(f.VelX));
  EXPECT_EQ(Bodies[k].VelY, real(f.VelY));
  EXPECT_EQ(Bodies[k].Mass, real(f.Mass));
}

// The console, the screen and the body table are global and outlive a test, so each test starts
// from a reset platform and cleared bodies. Tests that load several files in a loop repeat the
// clearing they need themselves.
class LoadScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::ResetPlatform();
    test::ClearBodies();
  }
  void TearDown() override { platform::testing::ResetPlatform(); }

  // Loads the file of this name as typed at the prompt; the stop it ended with, if any.
  static std::optional<platform::testing::StopSeen> Load(const std::string& name) {
    // The name takes the first line of the standard input. An empty name here would make the
    // loader read the scenario from that same input.
    platform::testing::SetConsoleInput(name + "\n");
    return test::StopOf(LoadScenario);
  }

  // Loads a file holding exactly these bytes.
  std::optional<platform::testing::StopSeen> LoadBytes(const std::string& bytes) {
    // The file is overwritten at each call, so only the bytes of the latest call can be loaded
    // from it.
    return Load(folder_.Write("scenario.scn", bytes));
  }

  // A fixture object is made for each test, so the files vanish when that test ends.
  test::ScratchFolder folder_;
};

// The bodies the tests type into the scenario program: k-th body with values of a few digits.
std::vector<TypedBody> TypedBodies(int n) {
  std::vector<TypedBody> bodies;
  for (int k = 1; k <= n; ++k) {
    // For k = 1 this gives 10.25, 473, -1e-3, 0.1, -1.5e-1 and 134567.89. The remainder keeps the
    // last exponent to one digit, and the values mix signs, fractions and exponents so that fields
    // read in the wrong order show up.
    bodies.push_back({std::to_string(10 * k) + ".25", std::to_string(480 - 7 * k),
                      "-" + std::to_string(k) + "e-3", "0." + std::to_string(k),
                      "-1.5e-" + std::to_string(k % 9), std::to_string(k) + "34567.89"});
  }
  return bodies;
}

TEST_F(LoadScenarioTest, AsksForTheFileNameOnTheConsole) {
  // One number is enough for a load without a stop: it is G, and the missing body is read as
  // zeros.
  ASSERT_FALSE(LoadBytes("1\r\n"));
  EXPECT_EQ(platform::testing::TakeConsoleOutput(), "File Name\n");
  EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
}

TEST_F(LoadScenarioTest, LoadsFilesOfTheScenarioProgramAsWritten) {
  // The smallest file, one with a second body to find, and one that fills the table exactly.
  for (const int n : {1, 2, 60}) {
    SCOPED_TRACE(std::to_string(n) + " bodies");
    test::ClearBodies();
    const std::string path = folder_.File("written" + std::to_string(n) + ".scn");
    const std::vector<TypedBody> typed = TypedBodies(n);
    test::WriteScenario(folder_, path, "6.6743e-2", typed);
    // The format the loader is built for: 1 + 6n lines of 17 characters and CR LF.
    const std::string bytes = test::ReadBytes(path);
    // For two bodies that is 13 lines of 19 bytes, 247 in all. The scenario program and the
    // fallback in WriteScenario must both meet this.
    ASSERT_EQ(bytes.size(), 19u * (1 + 6 * n));
    for (std::size_t at = 17; at < bytes.size(); at += 19) ASSERT_EQ(bytes.substr(at, 2), "\r\n");

    ASSERT_FALSE(Load(path));
    EXPECT_EQ(BodyCount, n);
    EXPECT_EQ(G, Parsed("6.6743e-2"));
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE("body " + std::to_string(k));
      const TypedBody& t = typed[k - 1];
      // The typed text is parsed directly, while the loaded value has been through the
      // 17-character form. They can be equal because the typed numbers have no more digits than
      // that form keeps.
      EXPECT_EQ(Bodies[k].PosX, Parsed(t.PosX));
      EXPECT_EQ(Bodies[k].PosY, Parsed(t.PosY));
      EXPECT_EQ(Bodies[k].PosZ, Parsed(t.PosZ));
      EXPECT_EQ(Bodies[k].VelX, Parsed(t.VelX));
      EXPECT_EQ(Bodies[k].VelY, Parsed(t.VelY));
      EXPECT_EQ(Bodies[k].Mass, Parsed(t.Mass));
    }
    // A full table of 60 bodies must not bring the warning about too many.
    EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
  }
}

// Every case is loaded twice: from a file by name and from the standard input, which must give
// the same bodies.
TEST_F(LoadScenarioTest, ReadsTheTextOfAFileAsThePlatformReadsNumbers) {
  const std::string body1 = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
  const Fields one = {1, 2, 3, 4, 5, 6};
  const Fields zero = {0, 0, 0, 0, 0, 0};
  struct Case {
    const char* What;
    std::string Bytes;
    // Kept as text and parsed like the file's own number, so that the expected G has not been
    // rounded to a double on the way.
    std::string G;
    std::vector<Fields> Bodies;
  };
  // The cases share a few rules. The first body is counted even when nothing is left for it, and
  // numbers missing at the end are 0. A later body is counted only if something other than blanks
  // follows the one before: a lone 0 starts one, an empty line does not. Code 26 ends the text
  // wherever it stands. The literal with code 26 inside a body is split because a hex escape would
  // otherwise swallow the digit 3 after it.
  const Case cases[] = {
      {"empty file", "", "0", {zero}},
      {"only G", "9.5\r\n", "9.5", {zero}},
      {"only G, then a blank line", "9.5\r\n\r\n", "9.5", {zero}},
      {"only G, no line end", "9.5", "9.5", {zero}},
      {"cut off inside the only body", "7\r\n1\r\n2\r\n3\r\n", "7", {{1, 2, 3, 0, 0, 0}}},
      {"cut off inside the second body",
       "7\r\n" + body1 + "8\r\n9\r\n",
       "7",
       {one, {8, 9, 0, 0, 0, 0}}},
      {"cut off after a second body's 0 line", "7\r\n" + body1 + "0\r\n", "7", {one, zero}},
      {"cut off without the last line end", "7\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6", "7", {one}},
      {"cut off after a second body's 0, no line end", "7\r\n" + body1 + "0", "7", {one, zero}},
      {"a second body's 0, then code 26", "7\r\n" + body1 + "0\x1a", "7", {one, zero}},
      {"a second body's 0 after a line end of CR alone, then code 26",
       "7\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r0\x1a", "7", {one, zero}},
      {"line ends of CR alone", "7\r1\r2\r3\r4\r5\r6\r\r", "7", {one}},
      {"a number of 305 characters", "1." + std::string(300, '0') + "e2\r\n", "100", {zero}},
      {"cut off after a second body's -0.0, no line end", "7\r\n" + body1 + "-0.0", "7",
       {one, zero}},
      {"an empty line after the last body", "7\r\n" + body1 + "\r\n", "7", {one}},
      {"blank lines and blanks after the last body",
       "7\r\n" + body1 + "  \r\n\r\n \t \r\n  ",
       "7",
       {one}},
      {"code 26 after the last line end", "7\r\n" + body1 + "\x1a", "7", {one}},
      {"code 26 ends the file before more text", "7\r\n" + body1 + "\x1a" + body1, "7", {one}},
      {"code 26 inside a body",
       "7\r\n1\r\n2\r\n\x1a"
       "3\r\n",
       "7",
       {{1, 2, 0, 0, 0, 0}}},
      {"blank lines and leading blanks before numbers",
       "\r\n\r\n   7\r\n\t1\r\n\r\n  \r\n 2\r\n3\r\n4\r\n\r\n5\r\n    6\r\n",
       "7",
       {one}},
      {"a second number and text after the first are ignored",
       "7 8\r\n1 99\r\n2 abc\r\n3\t4\r\n4 x y\r\n5 ,\r\n6 -\r\n",
       "7",
       {one}},
      {"line ends of LF alone", "7\n1\n2\n3\n4\n5\n6\n1\n2\n3\n4\n5\n6\n\n", "7", {one, one}},
      {"the 17-character form",
       " 6.6743000000E-11\r\n-2.5000000000E+02\r\n 0.0000000000E+00\r\n",
       "6.6743e-11",
       {{-250, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    for (const bool byName : {true, false}) {
      SCOPED_TRACE(std::string(c.What) + (byName ? ", by name" : ", standard input"));
      // Reset for each load, since text after code 26 or after the last number may be left unread
      // in the console input.
      platform::testing::ResetPlatform();
      test::ClearBodies();
      if (byName) {
        ASSERT_FALSE(LoadBytes(c.Bytes));
      } else {
        // The leading line end is the answer to the name prompt: an empty name, which turns the
        // loader to the rest of this input.
        platform::testing::SetConsoleInput("\r\n" + c.Bytes);
        ASSERT_FALSE(test::StopOf(LoadScenario));
      }
      EXPECT_EQ(G, Parsed(c.G));
      // The loop below takes its bound from BodyCount and indexes the expected list with it, so a
      // wrong count must end the test before it reads past the list.
      ASSERT_EQ(BodyCount, static_cast<int>(c.Bodies.size()));
      for (int k = 1; k <= BodyCount; ++k) ExpectBody(k, c.Bodies[k - 1]);
      EXPECT_EQ(platform::testing::TakeErrorOutput(), "");
    }
  }
}

TEST_F(LoadScenarioTest, AnEmptyNameReadsTheScenarioFromTheStandardInput) {
  // The first line end is the empty name. The blank line between the bodies is passed over, and
  // the one at the end does not begin a third body.
  platform::testing::SetConsoleInput(
      "\n2\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n10\r\n20\r\n"
      "30\r\n40\r\n50\r\n60\r\n\r\n");
  ASSERT_FALSE(test::StopOf(LoadScenario));
  EXPECT_EQ(platform::testing::TakeConsoleOutput(), "File Name\n");
  EXPECT_EQ(G, real(2));
  ASSERT_EQ(BodyCount, 2);
  ExpectBody(1, {1, 2, 3, 4, 5, 6});
  ExpectBody(2, {10, 20, 30, 40, 50, 60});
}

TEST_F(LoadScenarioTest, TheExamplesLoadWhole) {
  struct Case {
    const char* Path;
    int Bodies;
    double G;
  };
  // NOTE: the tests run in the source tree's top folder.
  const Case cases[] = {{"nbody/examples/three_bodies.scn", 3, 8.864265928},
                        {"nbody/examples/sun_and_planets.scn", 4, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    test::ClearBodies();
    ASSERT_FALSE(Load(c.Path));
    EXPECT_EQ(BodyCount, c.Bodies);
    EXPECT_EQ(G, real(c.G));
  }
}

TEST_F(LoadScenarioTest, InTheWindowTheNameIsTypedAndAnEmptyOneReadsTheStandardInput) {
  // This file puts its body at 5 and the standard input below puts its own at 50, so PosX alone
  // tells which of the two was read.
  const std::string named = folder_.Write("one.scn", "1\r\n5\r\n6\r\n0\r\n0\r\n0\r\n7\r\n");
  struct Case {
    const char* Name;
    // What is typed in the window: a carriage return is Enter, and the second case types a wrong
    // letter and takes it back with a backspace.
    std::string Keys;
    real PosX;
  };
  const Case cases[] = {
      {"a typed name", named + "\r", real(5)},
      {"a name mistyped and mended", named + "x\b\r", real(5)},
      {"an empty line", "\r", real(50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::testing::ResetPlatform();
    test::ClearBodies();
    platform::testing::UseWindowLikeDisplay();
    platform::testing::UseTextScreen();
    // The standard input: a scenario, as with nbody < scenario.scn.
    platform::testing::SetConsoleInput("1\r\n50\r\n60\r\n0\r\n0\r\n0\r\n7\r\n");
    platform::testing::PushKeys(c.Keys);
    ASSERT_FALSE(test::StopOf(LoadScenario));
    ASSERT_EQ(BodyCount, 1);
    EXPECT_EQ(Bodies[1].PosX, c.PosX);
    EXPECT_EQ(platform::testing::TextScreenRow(0), "File Name");
    // The row shows the name as mended, so the letter taken back must have gone from the screen as
    // well as from the name.
    EXPECT_EQ(platform::testing::TextScreenRow(1), c.Keys == "\r" ? "" : named);
  }
}

TEST_F(LoadScenarioTest, StopsWithTheFileAndTheLineOfATextThatIsNotANumber) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Where;  // after the file's name
    std::string Reason;
  };
  const Case cases[] = {
      {"G", "G\r\n", ", line 1: ", "'G' is not a number"},
      {"a body's line", "1\r\n2\r\nabc\r\n", ", line 3: ", "'abc' is not a number"},
      {"after blank lines", "1\r\n\r\n\r\n2\r\n  x2\r\n", ", line 5: ", "'x2' is not a number"},
      {"in the second body", "1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n1.2.3\r\n",
       ", line 10: ", "'1.2.3' is not a number"},
      {"line ends of LF alone", "1\n2\n\n4e\n", ", line 4: ", "'4e' is not a number"},
      {"beyond the range of a real", "1\r\n1e39\r\n", ", line 2: ", "'1e39' is out of range"},
      {"after line ends of CR alone", "1\r2\r\rx\r", ", line 4: ", "'x' is not a number"},
      {"after blank lines of each line end", "\n\r\n\r1\r\n\n\r\r\nx", ", line 8: ",
       "'x' is not a number"},
      // Byte 155 is the code page's cent sign, a letter the streams write in UTF-8 (or as '?').
      {"control bytes are shown, not sent", "1\r\n2\x9b" "2J\x7f\r\n", ", line 2: ",
       "'2\x9b" "2J\\x7f' is not a number"},
      {"a run longer than any number", "1\r\n" + std::string(5000, '7') + "\r\n", ", line 2: ",
       "'" + std::string(40, '7') + "...' is too long (more than 4096 characters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    platform::testing::ResetPlatform();
    const std::string path = folder_.Write("bad.scn", c.Bytes);
    const auto stop = Load(path);
    // The stop is read through the optional below, so a load that went through must end the test
    // here.
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->ExitCode, 1);
    EXPECT_EQ(stop->Message, "nbody: '" + path + "'" + c.Where + c.Reason);
  }
}

TEST_F(LoadScenarioTest, ANumberThatIsNotOneOnTheStandardInputIsNamedByItsLine) {
  // The standard input's lines count from its first, the name's.
  platform::testing::SetConsoleInput("\n1\r\n2\r\n\r\nthree\r\n");
  const auto stop = test::StopOf(LoadScenario);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->ExitCode, 1);
  EXPECT_EQ(stop->Message, "nbody: standard input, line 5: 'three' is not a number");
}

TEST_F(LoadScenarioTest, WithTheNameTypedInTheWindowTheStandardInputsLinesCountFromItsFirst) {
  platform::testing::UseWindowLikeDisplay();
  platform::testing::UseTextScreen();
  platform::testing::PushKeys("\r");
  platform::testing::SetConsoleInput("abc\r\n");
  const auto stop = test::StopOf(LoadScenario);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->Message, "nbody: standard input, line 1: 'abc' is not a number");
}

TEST_F(LoadScenarioTest, ANameLongerThanALineIsNotCutToAnother) {
  // The 300 letters pass the limit even without the folder's path. Cutting the name down could
  // open some other file, so the loader must stop.
  const auto stop = Load(folder_.File(std::string(300, 'a')));
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->ExitCode, 1);
  EXPECT_EQ(stop->Message, "nbody: a file name of more than 255 characters cannot be used");
}

TEST_F(LoadScenarioTest, StopsWithTheFileAndTheReasonWhenItCannotBeOpened) {
  // A missing file in a folder that exists and a missing folder give the same reason from the
  // system. File only joins the path and creates nothing.
  const std::string cases[] = {folder_.File("missing.scn"), folder_.File("no/such/folder.scn")};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    platform::testing::ResetPlatform();
    const auto stop = Load(path);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->ExitCode, 1);
    EXPECT_EQ(stop->Message, "nbody: cannot open file '" + path + "': No such file or directory");
  }
}

TEST_F(LoadScenarioTest, FailedLoadingStopsBeforeTheGraphicsScreenOpens) {
  // One load fails at opening the file, the other at its second number, after G has been read.
  const std::string cases[] = {folder_.File("missing.scn"), folder_.Write("bad.scn", "1\r\nz\r\n")};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    platform::testing::ResetPlatform();
    platform::testing::SetConsoleInput(path + "\n");
    const auto stop = test::StopOf(SetUpSimulation);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->ExitCode, 1);
    // PutPixel serves as a probe: it stops with this message as long as no graphics screen is
    // open, so a call that returns means that set-up opened one before the load had failed.
    const auto drawing = test::StopOf([] { platform::PutPixel(0, 0, 1); });
    ASSERT_TRUE(drawing) << "the screen was opened";
    EXPECT_EQ(drawing->Message, "BGI Error: Graphics not initialized (use InitGraph)");
  }
}

TEST_F(LoadScenarioTest, KeepsTheFirstSixtyBodiesOfALongerFileAndWarnsOnce) {
  struct Case {
    int Bodies;
    std::string Tail;
    bool Warned;
  };
  // The tail decides the cases of 60 bodies: blanks after the last are no further body, but a
  // single 0 begins a 61st and brings the warning.
  const Case cases[] = {
      {60, "", false},
      {60, "\r\n  \r\n", false},
      {61, "", true},
      {75, "\r\n", true},
      {60, "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Bodies) + " bodies");
    platform::testing::ResetPlatform();
    test::ClearBodies();
    std::string bytes = "3\r\n";
    // Each value names its place: field 3 of body 12 is 123. As a field is below 10, no two values
    // are equal, and a shifted or skipped number cannot go unnoticed.
    for (int k = 1; k <= c.Bodies; ++k)
      for (int field = 1; field <= 6; ++field) bytes += std::to_string(10 * k + field) + "\r\n";
    const std::string path = folder_.Write("long.scn", bytes + c.Tail);
    ASSERT_FALSE(Load(path));
    ASSERT_EQ(BodyCount, MaxBodies);
    for (int k = 1; k <= MaxBodies; ++k)
      ExpectBody(
          k, {10.0 * k + 1, 10.0 * k + 2, 10.0 * k + 3, 10.0 * k + 4, 10.0 * k + 5, 10.0 * k + 6});
    // The whole error output is compared, so a second warning, as for each of the 15 bodies too
    // many out of 75, would fail.
    EXPECT_EQ(platform::testing::TakeErrorOutput(),
              c.Warned
                  ? "nbody: '" + path + "' holds more than 60 bodies; the first 60 are loaded\n"
                  : "");
  }
}

TEST_F(LoadScenarioTest, SetUpOpensTheSixHundredAndFortyByFourHundredAndEightyScreen) {
  // The three numbers are G and the position (5, 6); the other fields are missing and become 0.
  platform::testing::SetConsoleInput(folder_.Write("one.scn", "1\r\n5\r\n6\r\n") + "\n");
  ASSERT_FALSE(test::StopOf(SetUpSimulation));
  EXPECT_EQ(BodyCount, 1);
  // The largest coordinates are one less than the width and the height, as both count from 0.
  EXPECT_EQ(platform::GetMaxX(), 639);
  EXPECT_EQ(platform::GetMaxY(), 479);
  // PlotBodies would draw body 1 in colour 1, so colour 0 here shows that set-up leaves the
  // plotting to the step loop.
  EXPECT_EQ(platform::GetPixel(5, 6), 0) << "the loaded positions are not plotted";
  // SetUpSimulation leaves the screen open, and its caller closes it, as Main does after the run.
  platform::CloseGraph();
}

}  // namespace
}  // namespace nbody
