// startup_probe: how long a program takes from its start to its first screen off-screen, that
// is until its thread first rests waiting for a key (its first screen drawn). The program runs
// with BGI_DISPLAY=headless, its standard input a pipe that sends nothing, and is ended then.
// Prints the median and the longest of RUNS runs, in milliseconds.
// NOTE: the program's thread counts as resting once it has slept for 0.9 ms on end (a program
// polling for a key with 1 ms pauses rests so); a program does not sleep while it starts or
// draws, so the first such sleep is its wait for a key.
// Usage: startup_probe RUNS PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kResting = std::chrono::microseconds(900);

// The scheduling state of the process's first thread ('R', 'S', ...); 0 once it is gone.
char ThreadState(const std::string& statPath) {
  std::ifstream stat(statPath);
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// One run: milliseconds from the start to the first rest, or -1 when the program ended first.
double OneRun(char** command) {
  int input[2];
  if (pipe(input) != 0) return -1;
  const auto started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    dup2(nowhere, 2);
    setenv("BGI_DISPLAY", "headless", 1);
    unsetenv("BGI_SNAPSHOT");
    execv(command[0], command);
    _exit(127);
  }
  close(input[0]);
  const std::string statPath = "/proc/" + std::to_string(child) + "/task/" +
                               std::to_string(child) + "/stat";
  double result = -1;
  Clock::time_point restingSince{};
  bool resting = false;
  const auto limit = started + std::chrono::seconds(10);
  for (;;) {
    const char state = ThreadState(statPath);
    const auto now = Clock::now();
    if (state == 0 || state == 'Z' || now > limit) break;
    if (state == 'S') {
      if (!resting) restingSince = now;
      resting = true;
      if (now - restingSince >= kResting) {
        result = std::chrono::duration<double, std::milli>(restingSince - started).count();
        break;
      }
    } else {
      resting = false;
    }
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(input[1]);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: startup_probe RUNS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const double ms = OneRun(argv + 2);
    if (ms < 0) {
      std::fprintf(stderr, "startup_probe: %s never rested waiting for a key\n", argv[2]);
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("first screen off-screen: median %.2f ms, longest %.2f ms (%d runs)\n",
              times[times.size() / 2], times.back(), runs);
  return 0;
}
