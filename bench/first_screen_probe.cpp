// first_screen_probe: starts a program in the window and tells how long after its window was
// made, and after the program was started, the window first showed anything but black (the
// program's first screen), and how many frames it showed black before. The program is ended
// once it has.
// Usage: first_screen_probe PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/window_probe.h"

int main(int argc, char** argv) {
  using namespace std::chrono_literals;
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_screen_probe PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  bench::WindowProbe probe;
  std::string whyNot;
  if (!probe.Connect(whyNot)) {
    std::fprintf(stderr, "first_screen_probe: %s\n", whyNot.c_str());
    return 1;
  }
  probe.WatchForNewWindow();
  const auto started = bench::WindowProbe::Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    unsetenv("BGI_DISPLAY");
    unsetenv("BGI_SNAPSHOT");
    // The program's transcript is not the probe's output.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  bench::WindowProbe::Clock::time_point made, shown;
  int blackFrames = 0;
  const bool seen = probe.AwaitFirstContent(10s, made, shown, blackFrames);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (!seen) {
    std::fprintf(stderr, "first_screen_probe: %s showed nothing within 10 s\n", argv[1]);
    return 1;
  }
  const auto ms = [](auto duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
  };
  std::printf("first screen %.1f ms after the window was made, %.1f ms after the start, "
              "%d black frames before\n",
              ms(shown - made), ms(shown - started), blackFrames);
  return 0;
}
