// The console on the text screen: console text and error lines there and in the transcript,
// lines typed at the keyboard with their echo, the switch to graphics and back, and the ended
// program's text kept on show until a key.
#include <string>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/testing.h"

namespace platform {
namespace {

// The tests share the platform's one global state, reached through free functions. Resetting
// before and after keeps screen rows, queued keys, hooks and transcripts from passing between
// tests.
class TextConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetPlatform(); }
  void TearDown() override { testing::ResetPlatform(); }
};

// Returns void because ASSERT_EQ leaves the function without a value. A failure ends this helper,
// not the test that called it.
void OpenVgaHi() {
  std::int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

TEST_F(TextConsoleTest, ConsoleTextAndErrorLinesGoToTheScreenAndTheTranscript) {
  testing::UseTextScreen();
  EXPECT_TRUE(testing::TextScreenShown());
  WriteLine(Output(), "Use mouse to change options in program");
  WriteErrorLine("nbody: 'x', line 4: 'abc' is not a number");
  EXPECT_EQ(testing::TextScreenRow(0), "Use mouse to change options in program");
  EXPECT_EQ(testing::TextScreenRow(1), "nbody: 'x', line 4: 'abc' is not a number");
  // Both lines advance the same cursor although their transcripts are separate: rows 0 and 1 are
  // used, so it rests on row 2.
  EXPECT_EQ(testing::TextScreenCursorRow(), 2);
  EXPECT_EQ(testing::TakeConsoleOutput(), "Use mouse to change options in program\n");
  EXPECT_EQ(testing::TakeErrorOutput(), "nbody: 'x', line 4: 'abc' is not a number\n");
}

TEST_F(TextConsoleTest, AProgramOfStandardStreamsHasNoTextScreen) {
  // Without a ConsoleKind argument the program runs on the standard streams, so its line reaches
  // the transcript while row 0 stays empty.
  EXPECT_EQ(RunProgram("probe", [] { WriteLine(Output(), "Number of Objects"); }), 0);
  EXPECT_EQ(testing::TextScreenRow(0), "");
  EXPECT_FALSE(testing::TextScreenShown());
  EXPECT_EQ(testing::TakeConsoleOutput(), "Number of Objects\n");
}

TEST_F(TextConsoleTest, StopsWriteTheirLineOnTheTextScreen) {
  struct Case {
    const char* Name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*Body)();
    int ExitCode;
    std::string Line;
  };
  const Case cases[] = {
      {"runtime error", [] { RunError(205); }, 205, "Runtime error 205 at probe."},
      {"drawing with no screen open", [] { SetColor(4); }, 1,
       "BGI Error: Graphics not initialized (use InitGraph)"},
      {"drawing after CloseGraph",
       [] {
         // Opening and closing graphics first is what sets this case apart from the one before:
         // the same SetColor call then stops with another message.
         OpenVgaHi();
         CloseGraph();
         SetColor(4);
       },
       1, "BGI Error:  Not in graphics mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears row 0 and the error output, so a line left by the previous case can't satisfy the
    // checks.
    testing::ResetPlatform();
    EXPECT_EQ(RunProgram("probe", c.Body, ConsoleKind::TextScreen), c.ExitCode);
    EXPECT_EQ(testing::TextScreenRow(0), c.Line);
    EXPECT_EQ(testing::TakeErrorOutput(), c.Line + "\n");
  }
}

TEST_F(TextConsoleTest, InitGraphShowsGraphicsAndCloseGraphAClearedTextScreen) {
  testing::UseTextScreen();
  WriteLine(Output(), "Ballistic flight");
  // Write ends no line, so the cursor is left in row 1 after the text. The zero column and row
  // checked below therefore show that CloseGraph moves the cursor home as well as clearing the
  // rows.
  Write(Output(), "Press a key");
  OpenVgaHi();
  EXPECT_FALSE(testing::TextScreenShown());
  CloseGraph();
  EXPECT_TRUE(testing::TextScreenShown());
  EXPECT_EQ(testing::TextScreenRow(0), "");
  EXPECT_EQ(testing::TextScreenRow(1), "");
  EXPECT_EQ(testing::TextScreenCursorColumn(), 0);
  EXPECT_EQ(testing::TextScreenCursorRow(), 0);
  WriteLine(Output(), "credits");
  EXPECT_EQ(testing::TextScreenRow(0), "credits");
}

TEST_F(TextConsoleTest, LinesTypedInTheWindowAreEchoedAndEdited) {
  struct Case {
    const char* Name;
    std::string Keys;
    std::string Line;
  };
  // A function key arrives as two characters, a zero and then its scan code. The zero is built by
  // count because a C string literal would end at it. 0x3B is also the semicolon, so reading the
  // pair as text would give "a;b" instead of "ab".
  const std::string functionKeyF1 = std::string(1, '\0') + "\x3B";
  // In the second case the two backspaces take X and then e from "threX", leaving "thr";
  // "e_bodies.scn" then completes "thre_bodies.scn".
  const Case cases[] = {
      {"typed and ended by Enter", "three_bodies.scn\r", "three_bodies.scn"},
      {"Backspace erases the last character", "threX\b\be_bodies.scn\r", "thre_bodies.scn"},
      {"Backspace on an empty line does nothing", "\b\bab\r", "ab"},
      {"Esc erases the whole line", "wrong\x1bright\r", "right"},
      {"function and cursor keys type nothing", "a" + functionKeyF1 + "b\r", "ab"},
      {"an empty line", "\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::ResetPlatform();
    testing::UseWindowLikeDisplay();
    testing::UseTextScreen();
    // NOTE: the standard input is a file here, never the keys.
    testing::SetConsoleInput("from the standard input\n");
    // Fills row 0, so the echo of the typed line is looked for in row 1.
    WriteLine(Output(), "File Name");
    // The whole line, Enter included, is queued before ReadLine runs, since nothing else in this
    // test supplies keys while it reads.
    testing::PushKeys(c.Keys);
    EXPECT_EQ(ReadLine(Input()), c.Line);
    EXPECT_EQ(testing::TextScreenRow(1), c.Line);
    EXPECT_EQ(testing::TextScreenCursorRow(), 2);
    EXPECT_EQ(testing::TextScreenCursorColumn(), 0);
    // The transcript holds the finished line alone; erased characters leave no trace in it.
    EXPECT_EQ(testing::TakeConsoleOutput(), "File Name\n" + c.Line + "\n");
    EXPECT_FALSE(KeyPressed());
    // A file opened apart from Input() still gets the first line, which shows that reading the
    // typed line used up none of the standard input.
    TextFile standardInput;
    Reset(standardInput, "");
    EXPECT_EQ(ReadLine(standardInput), "from the standard input");
  }
}

TEST_F(TextConsoleTest, NumbersTypedInTheWindowAreReadFromTheTypedLine) {
  testing::UseWindowLikeDisplay();
  testing::UseTextScreen();
  // Two typed lines serve three reads. ReadReal takes 12.5 and leaves the rest of the line for
  // ReadInteger, which takes 7; SkipLine then drops what remains, and the last read fetches the
  // line with 3.
  testing::PushKeys("12.5 7\r3\r");
  EXPECT_EQ(ReadReal(Input()), real(12.5));
  EXPECT_EQ(ReadInteger(Input()), 7);
  SkipLine(Input());
  EXPECT_EQ(ReadInteger(Input()), 3);
  EXPECT_EQ(testing::TextScreenRow(0), "12.5 7");
  EXPECT_EQ(testing::TextScreenRow(1), "3");
}

TEST_F(TextConsoleTest, LinesTypedInTheWindowAreNotLinesOfTheStandardInput) {
  // A name typed in the window, the scenario on the standard input: its first line is line 1.
  testing::UseWindowLikeDisplay();
  testing::UseTextScreen();
  // Enter alone is a complete, empty line.
  testing::PushKeys("\r");
  testing::SetConsoleInput("abc\n");
  EXPECT_EQ(ReadLine(Input()), "");
  TextFile standardInput;
  Reset(standardInput, "");
  // The value is not used: the text "abc" makes the read fail, and the failure is left for
  // IoFailureReason to tell.
  ReadReal(standardInput);
  EXPECT_EQ(IoFailureReason(), "'abc' is not a number");
  // Were the line typed in the window counted too, this would be 2.
  EXPECT_EQ(LastNumberLine(standardInput), 1);
}

TEST_F(TextConsoleTest, AWarningStaysOnTheTextScreenInTheWindowUntilAKey) {
  testing::UseWindowLikeDisplay();
  testing::UseTextScreen();
  // Two keys, so the test can tell one key taken by the warning from a queue that was emptied.
  testing::PushKeys("xy");
  WriteWarningLine("too many bodies");
  EXPECT_EQ(testing::TextScreenRow(0), "too many bodies");
  EXPECT_EQ(testing::TextScreenRow(1), "Press a key to go on.");
  EXPECT_EQ(testing::TakeErrorOutput(), "too many bodies\n");
  // The request for a key stands on the screen only and enters neither transcript.
  EXPECT_EQ(testing::TakeConsoleOutput(), "");
  EXPECT_EQ(ReadKey(), 'y');  // the one key was taken
}

TEST_F(TextConsoleTest, OffScreenAWarningIsAnErrorLineAlone) {
  testing::UseTextScreen();
  testing::PushKeys("x");
  WriteWarningLine("too many bodies");
  // No request for a key is shown here, and the queued x is still there to be read afterwards.
  EXPECT_EQ(testing::TextScreenRow(1), "");
  EXPECT_EQ(testing::TakeErrorOutput(), "too many bodies\n");
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(TextConsoleTest, OffScreenTheStandardInputIsTheConsole) {
  testing::UseTextScreen();
  // Both sources are filled, so the line read shows which one Input() uses off-screen.
  testing::SetConsoleInput("three_bodies.scn\n");
  testing::PushKeys("k");
  EXPECT_EQ(ReadLine(Input()), "three_bodies.scn");
  EXPECT_EQ(ReadKey(), 'k');  // the keys are not read as the line
}

// A body for the end of a program: writes a line, then ends.
void WriteCredits() { WriteLine(Output(), "credits"); }

TEST_F(TextConsoleTest, EndedProgramsTextStaysOnShowUntilAKey) {
  testing::UseWindowLikeDisplay();
  // Keys queued before the end must not close the text. If they did, the wait would finish before
  // its third poll and the count below would fall short.
  testing::PushKeys("typed ahead");
  int pollsAtTheEnd = 0;
  testing::SetPollHook([&] {
    // The hook also runs for polls made while the program is still going; the title picks out
    // those of the final wait.
    if (testing::ShownTitle() != "probe has ended: press a key to close") return;
    // Every poll of the wait sees the credits on show; the third brings the key.
    EXPECT_TRUE(testing::TextScreenShown());
    EXPECT_EQ(testing::TextScreenRow(0), "credits");
    // Holding the key back for two polls shows that the wait goes on while no key comes.
    if (++pollsAtTheEnd == 3) testing::PushKeys("x");
  });
  EXPECT_EQ(RunProgram("probe", [] {
              WriteCredits();
              Halt(3);
            }, ConsoleKind::TextScreen),
            3);
  EXPECT_GE(pollsAtTheEnd, 3);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(TextConsoleTest, EndedProgramClosesAtOnceWithoutNewText) {
  struct Case {
    const char* Name;
    bool WindowLike;
    void (*Body)();
  };
  // In the second case CloseGraph clears the text written earlier, so nothing is left to read at
  // the end. The third uses a body that does wait in a window, so only the display differs.
  const Case cases[] = {
      {"nothing written", true, [] {}},
      {"text before the graphics screen only", true,
       [] {
         WriteLine(Output(), "Ballistic flight");
         OpenVgaHi();
         CloseGraph();
       }},
      {"off-screen, where nobody reads it", false, WriteCredits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::ResetPlatform();
    if (c.WindowLike) testing::UseWindowLikeDisplay();
    // A wait at the end would use up this key, so finding it still queued shows that there was
    // none.
    testing::PushKeys("k");
    EXPECT_EQ(RunProgram("probe", c.Body, ConsoleKind::TextScreen), 0);
    EXPECT_NE(testing::ShownTitle(), "probe has ended: press a key to close");
    EXPECT_TRUE(KeyPressed()) << "the key was taken";
  }
}

TEST_F(TextConsoleTest, ErrorWhileGraphicsIsShownIsKeptOnTheTextScreen) {
  testing::UseWindowLikeDisplay();
  bool kept = false;
  testing::SetPollHook([&] {
    // The flag lets the key be pushed once, however many polls follow.
    if (testing::ShownTitle() != "probe has ended: press a key to close" || kept) return;
    kept = true;
    EXPECT_TRUE(testing::TextScreenShown());
    testing::PushKeys("x");
  });
  EXPECT_EQ(RunProgram("probe", [] {
              // Graphics is left open on purpose: the error itself has to bring the text screen
              // back before its line can be read.
              OpenVgaHi();
              RunError(207);
            }, ConsoleKind::TextScreen),
            207);
  EXPECT_TRUE(kept);
  EXPECT_EQ(testing::TextScreenRow(0), "Runtime error 207 at probe.");
}

}  // namespace
}  // namespace platform
