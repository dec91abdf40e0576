// The terminal under a program that reads keys: raw while it polls, Ctrl+C still a signal, keys
// decoded, and the terminal's own mode back after every way out (return, Halt, runtime error,
// signals). The program runs in a child process on a pseudo-terminal.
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

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/runtime.h"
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
  };
  testing::ResetPlatform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    pid_t pid = fork();
    if (pid == 0) {
      alarm(20);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
      close(master);
      close(slave);
      detail::UseProcessConsole();
      _exit(RunProgram("probe", KeyDrivenBody));
    }
    termios during{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      tcgetattr(slave, &during);
    } while ((during.c_lflag & ICANON) && std::chrono::steady_clock::now() < deadline);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_TRUE(during.c_lflag & ISIG);

    if (c.Signal != 0)
      kill(pid, c.Signal);
    else
      ASSERT_EQ(write(master, c.Typed.data(), c.Typed.size()),
                static_cast<ssize_t>(c.Typed.size()));

    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && done == 0; ++i) {
      done = waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end";
    }
    std::string shown = DrainOutput(master);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
    EXPECT_NE(shown.find(c.Shown), std::string::npos) << shown;
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(SameMode(before, after));
    close(master);
    close(slave);
  }
}

}  // namespace
}  // namespace platform
