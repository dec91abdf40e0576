// The key queue: keys from the window and from tests, the poll hook, the decoding of terminal
// escape sequences, and the bytes of a standard input that is not a terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/input/input.h"
#include "platform/input/terminal.h"
#include "platform/testing.h"

namespace platform {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetPlatform(); }
  void TearDown() override { testing::ResetPlatform(); }
};

std::string Key(int code) { return std::string(1, '\0') + static_cast<char>(code); }

TEST(TerminalKeysTest, DecodesSequencesIntoPcKeys) {
  struct Case {
    std::string Bytes;
    bool TimedOut;
    std::string Keys;
    std::string LeftPending;
  };
  const Case cases[] = {
      {"abc", false, "abc", ""},
      {"\x1b[A\x1b[B\x1b[D\x1b[C", false, Key(72) + Key(80) + Key(75) + Key(77), ""},
      {"\x1bOA\x1bOB", false, Key(72) + Key(80), ""},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", false, Key(71) + Key(79) + Key(71) + Key(79), ""},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", false, Key(71) + Key(79) + Key(71) + Key(79), ""},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", false, Key(73) + Key(81) + Key(82) + Key(83), ""},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", false, Key(59) + Key(60) + Key(61) + Key(62), ""},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", false, Key(59) + Key(63) + Key(64) + Key(68), ""},
      {"\x1b[23~\x1b[24~", false, Key(133) + Key(134), ""},
      {"\x1b[[A\x1b[[E", false, Key(59) + Key(63), ""},
      {"\x1b[[Fx", false, "x", ""},                     // no F6 on the Linux console's keys
      {"\x1b[Z\x1bOZ", false, Key(15) + Key(15), ""},  // Shift+Tab
      {"\x1bOM", false, "\r", ""},                      // the keypad's Enter
      {"\x1b[1;5A", false, Key(72), ""},  // Ctrl+Up counts as Up
      {"\x1b[99~x", false, "x", ""},      // a sequence of no interest is dropped
      {"\r\n\x7f\b\t", false, "\r\r\b\b\t", ""},
      {"a\x1b", false, "a", "\x1b"},            // the rest of the sequence may still come
      {"a\x1b[", false, "a", "\x1b["},
      {"a\x1b[2", false, "a", "\x1b[2"},
      {"a\x1b", true, "a\x1b", ""},             // nothing came: the Esc key
      {"\x1b[", true, "\x1b[", ""},
      {"\x1bx", false, "\x1bx", ""},            // Esc, then an ordinary key
      {"\x1b\x1b[A", false, "\x1b" + Key(72), ""},
      // Letters in UTF-8, as the code page's bytes; a letter it lacks is no key.
      {"caf\xC3\xA9 \xCE\xA9\xE2\x82\xA7", false, "caf\x82 \xEA\x9E", ""},
      {"\xE2\x82\xAC!", false, "!", ""},
      {"a\xC3", false, "a", "\xC3"},            // the letter's second byte may still come
      {"a\xE2\x82", false, "a", "\xE2\x82"},
      {"a\xC3", true, "a\xC3", ""},             // it did not: the byte as it is
      {"\x82\xE9x", false, "\x82\xE9x", ""},     // not UTF-8: the bytes as they are
  };
  for (const Case& c : cases) {
    std::string pending = c.Bytes;
    EXPECT_EQ(terminal::DecodeKeys(pending, c.TimedOut), c.Keys) << ::testing::PrintToString(c.Bytes);
    EXPECT_EQ(pending, c.LeftPending) << ::testing::PrintToString(c.Bytes);
  }
}

TEST_F(KeyboardTest, KeysComeOutInOrderAndKeyPressedLeavesThem) {
  EXPECT_FALSE(KeyPressed());
  testing::PushKeys("a");
  input::PushKey('\0');
  input::PushKey(';');  // F1
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), '\0');
  EXPECT_EQ(ReadKey(), ';');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyboardTest, PollHookRunsAtEveryKeyPollAndCanFeedReadKey) {
  int polls = 0;
  testing::SetPollHook([&] {
    if (++polls == 3) testing::PushKeys("x");
  });
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(polls, 1);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(polls, 3);
}

TEST_F(KeyboardTest, ReadKeyWaitsForAKeyFromAnotherThread) {
  std::thread window([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    input::PushKey('k');
  });
  EXPECT_EQ(ReadKey(), 'k');
  window.join();
}

TEST_F(KeyboardTest, ResetEmptiesTheQueue) {
  testing::PushKeys("abc");
  testing::ResetPlatform();
  EXPECT_FALSE(KeyPressed());
}

// Runs `child` in a child process whose standard input is a pipe holding `input` from the start
// (then closed, unless `keepOpen`: then it stays open until the child has reported) and returns
// what the child wrote to its result pipe.
std::string RunWithPipedInput(const std::string& input, void (*child)(int resultFd),
                              bool keepOpen = false) {
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return "pipe failed";
  // NOTE: written before the child starts (a pipe holds 64 KiB), so it is there at its first look.
  if (write(toChild[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    ADD_FAILURE() << "write to child failed";
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    dup2(toChild[0], STDIN_FILENO);
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    input::UseProcessConsole();
    console::CaptureConsoleOutput(false);
    child(fromChild[1]);
    _exit(0);
  }
  close(toChild[0]);
  close(fromChild[1]);
  if (!keepOpen) close(toChild[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = read(fromChild[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
  close(fromChild[0]);
  if (keepOpen) close(toChild[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return result;
}

// Reads one line and reports it at once.
void ReportLineAtOnce(int resultFd) {
  const std::string line = ReadLine(Input()) + "|";
  if (write(resultFd, line.data(), line.size()) < 0) _exit(2);
  close(resultFd);
}

TEST_F(KeyboardTest, ALineEndedByALoneCarriageReturnEndsAtOnce) {
  // The input stays open: the line must end at its CR without waiting for another byte, as
  // nbody given "name\r" must go on at once.
  EXPECT_EQ(RunWithPipedInput("name\r", ReportLineAtOnce, true), "name|");
}

// Reads a line, then takes keys until the report holds 20 bytes, then looks for more keys after
// the input has ended.
void ReadNameThenKeys(int resultFd) {
  std::string report = ReadLine(Input()) + "|";
  while (report.size() < 20) {
    if (KeyPressed()) report += ReadKey();
  }
  bool more = false;
  for (int i = 0; i < 10; ++i) more = more || KeyPressed();
  report += more ? "|more" : "|none";
  if (write(resultFd, report.data(), report.size()) < 0) _exit(2);
}

TEST_F(KeyboardTest, BytesAfterALineOfPipedInputBecomeKeysAsTheyAre) {
  // "three.scn|" takes 10 of the report's 20 bytes, the ten keys the rest.
  std::string keys = "ab\x1b[A\r\n\x7f!?";
  std::string report = RunWithPipedInput("three.scn\r\n" + keys, ReadNameThenKeys);
  EXPECT_EQ(report, "three.scn|" + keys + "|none");
}

// The first poll sees a key that was waiting in the standard input before the program asked.
void FirstPollOnly(int resultFd) {
  const std::string report = KeyPressed() ? "seen" : "missed";
  if (write(resultFd, report.data(), report.size()) < 0) _exit(2);
}

TEST_F(KeyboardTest, AKeyWaitingBeforeTheFirstPollIsSeenByIt) {
  EXPECT_EQ(RunWithPipedInput("x", FirstPollOnly), "seen");
}

// Takes a line, then polls for keys without taking them; reports the bytes the standard input
// still holds after each.
void LineThenPolls(int resultFd) {
  int unread = 0;
  std::string report = ReadLine(Input()) + "|";
  ioctl(STDIN_FILENO, FIONREAD, &unread);
  report += std::to_string(unread) + "|";
  for (int i = 0; i < 20; ++i) KeyPressed();
  ioctl(STDIN_FILENO, FIONREAD, &unread);
  report += std::to_string(unread);
  if (write(resultFd, report.data(), report.size()) < 0) _exit(2);
}

TEST_F(KeyboardTest, TheStandardInputIsReadOnlyAsFarAsTheProgramAsks) {
  // A line is read through a buffer of 4096 bytes; polls move at most 64 keys into the queue
  // and leave the rest in the standard input.
  const std::string tail(60000, 'k');
  const std::string report = RunWithPipedInput("name\n" + tail, LineThenPolls);
  const std::size_t first = report.find('|');
  const std::size_t second = report.find('|', first + 1);
  ASSERT_NE(second, std::string::npos) << report;
  EXPECT_EQ(report.substr(0, first), "name");
  const int afterLine = std::stoi(report.substr(first + 1, second - first - 1));
  const int afterPolls = std::stoi(report.substr(second + 1));
  EXPECT_GE(afterLine, 60000 + 5 - 4096);
  EXPECT_GE(afterPolls, afterLine - 64);
}

}  // namespace
}  // namespace platform
