// The terminal under a program that reads keys: raw while it polls, Ctrl+C still a signal, keys
// decoded, and the terminal's own mode back after every way out (return, Halt, runtime error,
// signals), and around a stop by Ctrl+Z. The program runs in a child process on a
// pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/console/console.h"
#include "platform/console.h"
#include "platform/console/internal.h"
#include "platform/core/display.h"
#include "platform/runtime.h"
#include "platform/input/terminal.h"
#include "platform/testing.h"

namespace platform {
namespace {

// Reads keys and ends as the key says: q returns, h halts, r stops with a runtime error, Enter
// halts with 13 and a function or cursor key halts with its scan code.
void KeyDrivenBody() {
  for (;;) {
    char key = ReadKey();
    switch (key) {
      case 'q': return;
      case 'h': Halt(3);
      case 'r': RunError(200);
      case '\r': Halt(13);
      case '\0': Halt(static_cast<unsigned char>(ReadKey()));
      default: break;
    }
  }
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DrainOutput(int master) {
  std::string text;
  char buffer[512];
  pollfd ready{master, POLLIN, 0};
  while (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, n);
  }
  return text;
}

// Where the program's keys come from: the standard input, a terminal; or, in the window with
// the standard input a file, the controlling terminal.
enum class KeysFrom { StandardInput, ControllingTerminal };

// A program on a pseudo-terminal of its own, running KeyDrivenBody in a child process.
class ProbeOnTerminal {
 public:
  explicit ProbeOnTerminal(KeysFrom keys = KeysFrom::StandardInput) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    tcgetattr(slave_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      alarm(20);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      if (keys == KeysFrom::StandardInput)
        dup2(slave_, STDIN_FILENO);
      else
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
      dup2(slave_, STDOUT_FILENO);
      dup2(slave_, STDERR_FILENO);
      close(master_);
      close(slave_);
      input::UseProcessConsole();
      console::CaptureConsoleOutput(false);
      if (keys == KeysFrom::StandardInput) _exit(RunProgram("probe", KeyDrivenBody));
      display::OverrideDisplay(&display::WindowLikeOffscreenDisplay());
      _exit(RunProgram("probe", KeyDrivenBody, ConsoleKind::TextScreen));
    }
  }
  ~ProbeOnTerminal() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  termios Mode() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    return mode;
  }
  // Waits until the terminal's line editing is off (raw) or on (cooked) again.
  termios WaitForMode(bool raw) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    termios mode = Mode();
    while (((mode.c_lflag & ICANON) == 0) != raw && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      mode = Mode();
    }
    return mode;
  }
  bool ModeAsBefore() const { return SameMode(before_, Mode()); }

  void Type(const std::string& bytes) const {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Waits (bounded) for the child to stop or end; its wait status.
  int WaitForChild(int options = 0) {
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
      pid_t done = waitpid(pid_, &status, WNOHANG | options);
      if (done == pid_) {
        ended_ = WIFEXITED(status) || WIFSIGNALED(status);
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the program did not stop";
    return -1;
  }

  std::string Shown() const { return DrainOutput(master_); }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool ended_ = false;
};

TEST(TerminalTest, ModeComesBackOnEveryWayOut) {
  struct Case {
    const char* Name;
    std::string Typed;  // sent once the program reads keys raw; empty: send the signal
    int Signal;
    int ExitCode;
    std::string Shown;  // expected in what the program wrote
  };
  const Case cases[] = {
      {"return", "q", 0, 0, ""},
      {"Halt", "h", 0, 3, ""},
      {"runtime error", "r", 0, 200, "Runtime error 200 at probe."},
      {"Up key", "\x1b[A", 0, 72, ""},
      {"Enter", "\n", 0, 13, ""},
      {"Ctrl+C", "\x03", 0, 128 + SIGINT, ""},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM, ""},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP, ""},
      {"Ctrl+\\", "\x1c", 0, 128 + SIGQUIT, ""},
  };
  testing::ResetPlatform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProbeOnTerminal probe;
    ASSERT_TRUE(probe.Started());
    termios during = probe.WaitForMode(true);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_TRUE(during.c_lflag & ISIG);

    if (c.Signal != 0)
      kill(probe.Pid(), c.Signal);
    else
      probe.Type(c.Typed);
    int status = probe.WaitForChild();
    std::string shown = probe.Shown();
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
    EXPECT_NE(shown.find(c.Shown), std::string::npos) << shown;
    EXPECT_TRUE(probe.ModeAsBefore());
  }
}

// NOTE: as nbody < scenario.scn in the window: the keys come from the window and from the
// controlling terminal, opened apart, raw and restored as the standard input's would be.
TEST(TerminalTest, InTheWindowWithAFileAsInputTheControllingTerminalGivesKeys) {
  struct Case {
    const char* Name;
    std::string Typed;
    int ExitCode;
  };
  const Case cases[] = {
      {"return", "q", 0},
      {"Halt", "h", 3},
      {"Down key", "\x1b[B", 80},
      {"Ctrl+C", "\x03", 128 + SIGINT},
  };
  testing::ResetPlatform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProbeOnTerminal probe(KeysFrom::ControllingTerminal);
    ASSERT_TRUE(probe.Started());
    EXPECT_FALSE(probe.WaitForMode(true).c_lflag & ICANON);
    probe.Type(c.Typed);
    int status = probe.WaitForChild();
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
    EXPECT_TRUE(probe.ModeAsBefore());
  }
}

TEST(TerminalTest, CtrlZStopsWithTheTerminalsOwnModeAndRawComesBackOnContinue) {
  testing::ResetPlatform();
  ProbeOnTerminal probe;
  ASSERT_TRUE(probe.Started());
  probe.WaitForMode(true);
  probe.Type("\x1a");  // Ctrl+Z
  int status = probe.WaitForChild(WUNTRACED);
  EXPECT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(probe.ModeAsBefore());
  kill(probe.Pid(), SIGCONT);
  EXPECT_FALSE(probe.WaitForMode(true).c_lflag & ICANON);
  probe.Type("q");
  status = probe.WaitForChild();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(probe.ModeAsBefore());
}

// NOTE: a signal or the window's close ends the program from another thread while the
// program's own thread may still poll for keys; that poll must not put raw mode back.
TEST(TerminalTest, PollsDoNotPutRawModeBackWhileStoppedOrEnding) {
  struct Step {
    const char* Name;
    void (*Action)();
    bool RawAfter;
  };
  static const Step steps[] = {
      {"first poll", terminal::UseRawMode, true},
      {"Ctrl+Z", terminal::SuspendRawMode, false},
      {"poll while stopped", terminal::UseRawMode, false},
      {"continued", terminal::ResumeRawMode, true},
      {"ending", terminal::EndRawMode, false},
      {"poll while ending", terminal::UseRawMode, false},
      {"continued while ending", [] { terminal::SuspendRawMode(); terminal::ResumeRawMode(); },
       false},
  };
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    dup2(slave, STDIN_FILENO);
    terminal::Redetect();
    // Exit status: bit i set when step i left the terminal in the wrong mode.
    int wrong = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      steps[i].Action();
      termios mode{};
      tcgetattr(STDIN_FILENO, &mode);
      if (((mode.c_lflag & ICANON) == 0) != steps[i].RawAfter) wrong |= 1 << i;
    }
    _exit(wrong);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  close(slave);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_FALSE(WEXITSTATUS(status) & (1 << i)) << steps[i].Name;
}

// Ends with 5 when the first poll sees a key, else 6.
void FirstPollBody() { Halt(KeyPressed() ? 5 : 6); }

// A key typed in the terminal before the program starts (typed ahead, still in the terminal's
// line) is seen by the first poll, as ellipse needs to end after its first trace.
TEST(TerminalTest, AKeyTypedBeforeTheProgramStartsIsSeenByTheFirstPoll) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    close(go[1]);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(2);
    input::UseProcessConsole();
    console::CaptureConsoleOutput(false);
    _exit(RunProgram("probe", FirstPollBody));
  }
  close(go[0]);
  ASSERT_EQ(write(master, "x", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  close(go[1]);
  close(master);
  close(slave);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 5) << "the first poll missed the key";
}

// A program started in the background of an interactive shell (`nbody &`) polls for keys: it is
// neither stopped by the terminal nor changes its mode. The shell's part is played by a session
// leader on a pseudo-terminal, the program runs in a process group of its own beside it.
TEST(TerminalTest, AProgramInTheBackgroundLeavesTheTerminalAlone) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  pid_t shell = fork();
  if (shell == 0) {
    alarm(10);
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(10);
    termios before{};
    tcgetattr(slave, &before);
    pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      // NOTE: the terminal's stop for a background process that changes its mode is the
      // default action of SIGTTOU; a test runner may have inherited it ignored.
      signal(SIGTTOU, SIG_DFL);
      signal(SIGTTIN, SIG_DFL);
      dup2(slave, STDIN_FILENO);
      input::UseProcessConsole();
      console::CaptureConsoleOutput(false);
      for (int i = 0; i < 5; ++i) KeyPressed();
      _exit(0);
    }
    setpgid(program, program);
    int status = 0;
    waitpid(program, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(program, SIGKILL);
      _exit(1);
    }
    termios after{};
    tcgetattr(slave, &after);
    _exit(!WIFEXITED(status) ? 3 : !SameMode(before, after) ? 2 : 0);
  }
  int status = 0;
  waitpid(shell, &status, 0);
  close(master);
  close(slave);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 1) << "the terminal stopped the program";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the terminal's mode was changed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
