// Text files and the console as text files: line ends written and read, numbers read the way
// scenario files are read, and the one pending failure after a failed open, read or write.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/console/console.h"
#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/testing.h"

namespace platform {
namespace {

// Each test works in its own new directory. Every file a test may create there has to be
// registered through PathOf or Make, since TearDown deletes only what made_ lists.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetPlatform();
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/text_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    testing::ResetPlatform();
    for (const std::string& path : made_) std::remove(path.c_str());
    // rmdir refuses a directory that still holds files, so the removals come first. Its result is
    // ignored: an unregistered file would leave the directory behind without failing the test.
    rmdir(dir_.c_str());
  }

  // Only records the path and creates nothing. Paths never created or listed twice do no harm,
  // because TearDown ignores what remove returns.
  std::string PathOf(const std::string& name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }
  std::string Make(const std::string& name, const std::string& bytes) {
    std::string path = PathOf(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Binary mode keeps CR and LF as stored. A missing file also gives an empty string, so an empty
  // result does not prove that the file exists.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string dir_;
  std::vector<std::string> made_;
};

TEST_F(TextFileTest, FilesGetCrLfLinesTheConsoleItsOwnLineEnd) {
  // The standard output standing in for a file gets the file's bytes; the console's own output
  // keeps the terminal's line end.
  std::string path = Make("out.txt", "old contents that must go");
  TextFile file;
  // The old contents are 25 bytes and the new ones 7, so anything left by a missing truncation
  // would show in the comparison.
  Rewrite(file, path);
  Write(file, "G=");
  WriteLine(file, "1");
  WriteLine(file);
  Close(file);
  EXPECT_EQ(Bytes(path), "G=1\r\n\r\n");

  Write(Output(), "Name:");
  WriteLine(Output(), "x");
  TextFile console;
  Rewrite(console, "");
  WriteLine(console, "as in a file");
  WriteLine(Output(), "prompt");
  EXPECT_EQ(testing::TakeConsoleOutput(), "Name:x\nas in a file\r\nprompt\n");
  EXPECT_FALSE(IoFailed());
}

TEST_F(TextFileTest, ReadsNumbersAsScenarioFilesAreRead) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<double> Values;  // read one per ReadReal + SkipLine
    // AtEnd does not look past blank lines as ReadReal does: in the last case, after 1 and its
    // line are consumed, a bare CR LF remains and the result is false.
    bool AtEndAfter;
  };
  // In the end-of-text case the mark hides the 10 behind it, so both reads after 9 give 0. That
  // literal is split because a hex escape would otherwise take in the digits 1 and 0.
  const Case cases[] = {
      {"written form", " 1.0000000000E+00\r\n-2.5000000000E+02\r\n", {1.0, -250.0}, true},
      {"blank lines and blanks before", "\r\n\r\n   7\r\n\t\t8\n", {7, 8}, true},
      {"second number ignored", "1 2\r\n3 text\r\n", {1, 3}, true},
      {"lone line feeds", "4\n5\n", {4, 5}, true},
      {"end of the data yields 0", "6\r\n", {6, 0, 0}, true},
      {"empty file", "", {0}, true},
      {"end-of-text mark", "9\r\n\x1a" "10\r\n", {9, 0, 0}, true},
      {"trailing blank line", "1\r\n\r\n", {1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A failure stays pending until reset, so without this one bad case would make the later ones
    // fail too.
    testing::ResetPlatform();
    TextFile file;
    Reset(file, Make("numbers.txt", c.Bytes));
    for (double expected : c.Values) {
      EXPECT_EQ(ReadReal(file).ToDouble(), expected);
      SkipLine(file);
    }
    EXPECT_EQ(AtEnd(file), c.AtEndAfter);
    EXPECT_FALSE(IoFailed()) << IoFailureReason();
    Close(file);
  }
}

TEST_F(TextFileTest, ReadsLinesWithAnyLineEnd) {
  std::string longLine(300, 'x');
  TextFile file;
  // CR LF has to count as one line end; taken as two, it would put an empty line between "crlf"
  // and "lf".
  Reset(file, Make("lines.txt", "crlf\r\nlf\ncr\rlast"));
  EXPECT_EQ(ReadLine(file), "crlf");
  EXPECT_EQ(ReadLine(file), "lf");
  EXPECT_EQ(ReadLine(file), "cr");
  EXPECT_FALSE(AtEnd(file));
  EXPECT_EQ(ReadLine(file), "last");
  EXPECT_TRUE(AtEnd(file));
  EXPECT_EQ(ReadLine(file), "");

  // Of the 300 characters, 255 are returned and the other 45 are dropped with the line end, so the
  // next read starts at "next".
  Reset(file, Make("long.txt", longLine + "\r\nnext\r\n"));
  EXPECT_EQ(ReadLine(file), std::string(255, 'x'));
  EXPECT_EQ(ReadLine(file), "next");
  EXPECT_FALSE(IoFailed());
}

TEST_F(TextFileTest, ReadsWholeNumbers) {
  struct Case {
    std::string Text;
    std::int32_t Value;
    bool Fails;
  };
  // Empty input is the end of the data and gives 0 without failing, while a lone sign is a
  // malformed number. 2147483648 is one above the largest 32-bit value and fails instead of
  // wrapping.
  const Case cases[] = {
      {"12\r\n", 12, false},        {"  -7 rest\r\n", -7, false},
      {"+3\r\n", 3, false},         {"2147483647", 2147483647, false},
      {"-2147483648", INT32_MIN, false}, {"", 0, false},
      {"1.5\r\n", 0, true},         {"abc\r\n", 0, true},
      {"2147483648", 0, true},      {"-", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    testing::ResetPlatform();
    testing::SetConsoleInput(c.Text);
    EXPECT_EQ(ReadInteger(Input()), c.Value);
    EXPECT_EQ(IoFailed(), c.Fails);
  }
}

TEST_F(TextFileTest, ConsoleInputIsReadLikeAFile) {
  testing::SetConsoleInput("name.scn\n\n  42 ignored\n-1.5\n");
  EXPECT_EQ(ReadLine(Input()), "name.scn");
  // Skips the blank line to reach 42 and stops right behind it; the SkipLine that follows drops "
  // ignored".
  EXPECT_EQ(ReadInteger(Input()), 42);
  SkipLine(Input());
  TextFile console;
  Reset(console, "");
  // Both handles share one reading position: taking -1.5 through console is what brings Input() to
  // its end.
  EXPECT_EQ(ReadReal(console).ToDouble(), -1.5);
  SkipLine(console);
  EXPECT_TRUE(AtEnd(Input()));
  EXPECT_EQ(ReadReal(Input()).ToDouble(), 0.0);
  EXPECT_FALSE(IoFailed());
}

TEST_F(TextFileTest, FailuresAreNamedAndThenEverythingDoesNothing) {
  struct Case {
    const char* Name;
    // A plain function pointer, which only lambdas without captures convert to, so the directory
    // is passed as an argument.
    void (*Cause)(const std::string& dir);
    std::string Reason;  // {dir} stands for the directory
  };
  const Case cases[] = {
      {"create in a missing folder",
       [](const std::string& dir) {
         TextFile file;
         Rewrite(file, dir + "/missing/out.txt");
       },
       "cannot create file '{dir}/missing/out.txt': No such file or directory"},
      {"open a missing file",
       [](const std::string& dir) {
         TextFile file;
         Reset(file, dir + "/absent.txt");
       },
       "cannot open file '{dir}/absent.txt': No such file or directory"},
      {"open a directory",
       [](const std::string& dir) {
         TextFile file;
         // No read follows, so Reset itself has to notice that the path is a directory.
         Reset(file, dir);
       },
       "cannot open file '{dir}': Is a directory"},
      {"not a number",
       [](const std::string&) {
         testing::SetConsoleInput("12abc\n");
         ReadReal(Input());
       },
       "'12abc' is not a number"},
      {"write to a full device",
       [](const std::string&) {
         TextFile file;
         // The device opens normally and refuses only the data. Close belongs to the cause, so the
         // case holds whether the error appears at the write or at the close.
         Rewrite(file, "/dev/full");
         WriteLine(file, "1");
         Close(file);
       },
       "cannot write '/dev/full': No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::ResetPlatform();
    c.Cause(dir_);
    ASSERT_TRUE(IoFailed());
    std::string reason = c.Reason;
    if (auto at = reason.find("{dir}"); at != std::string::npos) reason.replace(at, 5, dir_);
    EXPECT_EQ(IoFailureReason(), reason);

    // Under the failure: no output, reads yield nothing, AtEnd is false, and it stays.
    testing::SetConsoleInput("5\nline\n");
    Write(Output(), "hidden");
    // The input was just refilled with "5" and "line", so 0 and the empty results come from the
    // pending failure and not from exhausted input.
    EXPECT_EQ(ReadReal(Input()).ToDouble(), 0.0);
    EXPECT_EQ(ReadLine(Input()), "");
    EXPECT_EQ(ReadInteger(Input()), 0);
    EXPECT_FALSE(AtEnd(Input()));
    std::string path = PathOf("after.txt");
    TextFile after;
    Rewrite(after, path);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_EQ(testing::TakeConsoleOutput(), "");
    EXPECT_TRUE(IoFailed());
  }
}

TEST_F(TextFileTest, AFileKeepsItsLinesWhenAFailureComesLater) {
  std::string path = PathOf("partial.txt");
  TextFile file;
  Rewrite(file, path);
  WriteLine(file, "first");
  testing::SetConsoleInput("bad\n");
  // The failure comes from the console, not from this file, yet it blocks the file's next write.
  // Close must still deliver the line accepted before it.
  ReadReal(Input());
  ASSERT_TRUE(IoFailed());
  WriteLine(file, "second");
  Close(file);
  EXPECT_EQ(Bytes(path), "first\r\n");
}

TEST_F(TextFileTest, AFailedConsoleWriteLeavesThePendingFailure) {
  // In a child process whose standard output is a full device; it reports through a pipe.
  int result[2];
  ASSERT_EQ(pipe(result), 0);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    close(result[0]);
    int full = open("/dev/full", O_WRONLY);
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent. Code
    // 2 means the setup failed, 3 that the report could not be sent.
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(2);
    input::UseProcessConsole();
    console::CaptureConsoleOutput(false);
    WriteLine(Output(), "lost");
    std::string report = (IoFailed() ? "failed|" : "written|") + IoFailureReason();
    if (write(result[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  // While the parent held this write end open, the read loop below would never see the end of the
  // pipe.
  close(result[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(result[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(report, "failed|cannot write to the standard output: No space left on device");
}

TEST_F(TextFileTest, NamesReachTheSystemInUtf8) {
  // "caf\x82" is "café" in the code page, as the text screen's keyboard types it.
  const std::string typed = dir_ + "/caf\x82.scn";
  // Registers the UTF-8 name, because that is the file TearDown has to delete; the typed name
  // never exists on disk.
  const std::string onDisk = PathOf("caf\xC3\xA9.scn");
  TextFile file;
  Rewrite(file, typed);
  WriteLine(file, "1");
  Close(file);
  ASSERT_FALSE(IoFailed()) << IoFailureReason();
  EXPECT_EQ(Bytes(onDisk), "1\r\n");
  EXPECT_EQ(console::CreatedFiles(), std::vector<std::string>{typed});
  // And back: the file is found by the name typed.
  Reset(file, typed);
  EXPECT_EQ(ReadLine(file), "1");
  EXPECT_FALSE(IoFailed()) << IoFailureReason();
}

TEST_F(TextFileTest, ANameHoldingANulByteIsRefusedNotCut) {
  const std::string name = dir_ + "/a" + std::string(1, '\0') + "b.scn";
  // The path that would result if the name were passed on as a C string and ended at its NUL.
  const std::string cut = PathOf("a");
  TextFile file;
  Rewrite(file, name);
  EXPECT_EQ(IoFailureReason(),
            "cannot create file '" + dir_ + "/a\\x00b.scn': a file name cannot hold a NUL byte");
  EXPECT_NE(access(cut.c_str(), F_OK), 0) << "a file was made under the name's start";
  EXPECT_TRUE(console::CreatedFiles().empty());
  testing::ResetPlatform();
  // With "a" now present, a Reset that cut the name would succeed, so the expected failure shows
  // that the whole name was checked.
  Make("a", "1\r\n");
  Reset(file, name);
  EXPECT_EQ(IoFailureReason(),
            "cannot open file '" + dir_ + "/a\\x00b.scn': a file name cannot hold a NUL byte");
}

TEST_F(TextFileTest, LinesOfTheStandardInputAreItsUtf8Text) {
  struct Case {
    const char* What;
    std::string Input;
    std::string Line;  // in the code page
    bool Cut;
    std::string Failure;
  };
  const std::string e = "\xC3\xA9";  // e acute in UTF-8
  std::string manyE;
  for (int k = 0; k < 255; ++k) manyE += e;
  // The limit of 255 counts converted characters: 510 bytes of UTF-8 fit uncut. In the last row E4
  // B8 AD carries the bits 4, 38 and 2D (hex), which join to U+4E2D.
  const Case cases[] = {
      {"UTF-8", "sc" + e + "n.scn\n", "sc\x82n.scn", false, ""},
      {"not UTF-8: the code page's own bytes", "caf\x82.scn\n", "caf\x82.scn", false, ""},
      {"255 letters of two bytes each", manyE + "\n", std::string(255, '\x82'), false, ""},
      {"a longer line", std::string(300, 'a') + "\n", std::string(255, 'a'), true, ""},
      {"a character the code page lacks", "\xE4\xB8\xAD.scn\n", "", false,
       "'?.scn' holds U+4E2D, a character the PC's code page 437 lacks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    testing::ResetPlatform();
    testing::SetConsoleInput(c.Input);
    EXPECT_EQ(ReadLine(Input()), c.Line);
    EXPECT_EQ(LastLineCut(Input()), c.Cut);
    EXPECT_EQ(IoFailureReason(), c.Failure);
  }
  // A file's lines are its bytes, whatever they are; so are the standard input's read as a file.
  testing::ResetPlatform();
  TextFile file;
  Reset(file, Make("utf8.txt", "sc" + e + "n\r\n"));
  EXPECT_EQ(ReadLine(file), "sc" + e + "n");
  testing::SetConsoleInput("sc" + e + "n\n");
  // Opened as a file, the input keeps both bytes of the accented letter; Input() would return the
  // single byte 82 (hex), as in the first case.
  Reset(file, "");
  EXPECT_EQ(ReadLine(file), "sc" + e + "n");
}

}  // namespace
}  // namespace platform
