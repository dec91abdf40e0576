// RunProgram: the end of the body turned into the exit code and the error line, console text
// kept apart from error lines, and the exit hooks run on the way out.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/stop.h"
#include "platform/console.h"
#include "platform/runtime.h"
#include "platform/testing.h"

namespace platform {
namespace {

int hookRuns = 0;
void CountHookRun() { ++hookRuns; }

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetPlatform(); }
  void TearDown() override { testing::ResetPlatform(); }
};

TEST_F(ProgramTest, TurnsEveryEndIntoExitCodeAndErrorLine) {
  struct Case {
    const char* Name;
    void (*Body)();
    int ExitCode;
    std::string Output;
    std::string Errors;
  };
  const Case cases[] = {
      {"returns", [] { WriteLine(Output(), "done"); }, 0, "done\n", ""},
      {"Halt", [] { Write(Output(), "before"); Halt(4); }, 4, "before", ""},
      {"runtime error in a routine",
       [] {
         RoutineName routine("GravityStep");
         RunError(205);
       },
       205, "", "Runtime error 205 at GravityStep.\n"},
      {"runtime error in a routine entered by name",
       [] {
         EnterRoutine("MoveBodies");
         RunError(207);
       },
       207, "", "Runtime error 207 at MoveBodies.\n"},
      // Right after a run that stopped inside EnterRoutine: this run starts at the top.
      {"runtime error at the top", [] { RunError(200); }, 200, "", "Runtime error 200 at probe.\n"},
      {"stop with a message",
       [] { throw ProgramStop{1, "BGI Error: Graphics not initialized (use InitGraph)"}; }, 1, "",
       "BGI Error: Graphics not initialized (use InitGraph)\n"},
      {"exception", [] { throw std::runtime_error("out of order"); }, 1, "",
       "probe: out of order\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::ResetPlatform();
    hookRuns = 0;
    AddExitHook(CountHookRun);
    EXPECT_EQ(RunProgram("probe", c.Body), c.ExitCode);
    EXPECT_EQ(testing::TakeConsoleOutput(), c.Output);
    EXPECT_EQ(testing::TakeErrorOutput(), c.Errors);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_STREQ(ProgramName(), "probe");
  }
}

TEST_F(ProgramTest, GetMemGivesABlockOrStopsWithRuntimeError203) {
  // The block lives to the end of the run, as the programs' blocks do.
  static auto* block = static_cast<unsigned char*>(GetMem(49));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 49);
  EXPECT_EQ(block[48], 0xAB);
  EXPECT_EQ(RunProgram("probe",
                       [] {
                         RoutineName routine("DispatchCommand");
                         GetMem(SIZE_MAX);
                       }),
            203);
  EXPECT_EQ(testing::TakeErrorOutput(), "Runtime error 203 at DispatchCommand.\n");
}

// A routine entered by name gives its name back on the way out, and where the program goes on
// after a stop inside one, the name in force before comes back.
TEST_F(ProgramTest, ARoutineEnteredByNameIsLeftOnEveryWayOut) {
  const auto errorAfter = [](void (*inner)()) {
    static void (*innerBody)();
    innerBody = inner;
    RunProgram("probe", [] {
      RoutineName outer("Outer");
      innerBody();
      RunError(201);
    });
    return testing::TakeErrorOutput();
  };
  EXPECT_EQ(errorAfter([] { LeaveRoutine(EnterRoutine("Inner")); }),
            "Runtime error 201 at Outer.\n");
  EXPECT_EQ(errorAfter([] {
              EXPECT_FALSE(CanWorkOut([] {
                EnterRoutine("Inner");
                RunError(200);
              }));
            }),
            "Runtime error 201 at Outer.\n");
  EXPECT_EQ(errorAfter([] {
              EXPECT_TRUE(testing::RunToStop([] {
                            EnterRoutine("Inner");
                            Halt(3);
                          }).has_value());
            }),
            "Runtime error 201 at Outer.\n");
}

}  // namespace
}  // namespace platform
