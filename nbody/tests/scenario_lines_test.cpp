// Tests of locating a scenario file's numbers by line.
#include "nbody/scenario_lines.h"

#include <gtest/gtest.h>

#include "nbody/tests/nbody_test_support.h"

namespace nbody {
namespace {

TEST(ScenarioLinesTest, FindsTheLineOfTheNthNumberAsTheLoaderReadsIt) {
  struct Case {
    const char* What;
    std::string Text;
    int Ordinal;
    int Line;
  };
  const Case cases[] = {
      {"first", "1\r\n2\r\n", 1, 1},
      {"second", "1\r\n2\r\n", 2, 2},
      {"past the end", "1\r\n2\r\n", 3, 0},
      {"empty text", "", 1, 0},
      {"after blank lines", "1\r\n\r\n   \r\n\tx\r\n", 2, 4},
      {"leading blank lines", "\r\n\r\n1\r\n", 1, 3},
      {"a second number on a line is skipped", "1 2 3\r\n4\r\n", 2, 2},
      {"LF alone", "1\n\n2\n3\n", 3, 4},
      {"CR alone", "1\r2\r\r3", 3, 4},
      {"code 26 ends the text",
       "1\r\n\x1a"
       "2\r\n",
       2, 0},
      {"code 26 inside a line ends it", "1 \x1a\r\n2\r\n", 2, 0},
      {"no line end at the end", "1\r\n2", 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(LineOfNumber(c.Text, c.Ordinal), c.Line) << c.What;
}

TEST(ScenarioLinesTest, ReadsAFileByName) {
  test::ScratchFolder folder;
  const std::string path = folder.Write("lines.scn", "1\r\n\r\n2\r\nbad\r\n");
  EXPECT_EQ(LineOfNumberInFile(path, 3), 4);
  EXPECT_EQ(LineOfNumberInFile(folder.File("missing.scn"), 1), 0);
}

}  // namespace
}  // namespace nbody
