// nbody_step_rate: runs nbody's step loop on a table of bodies for a fixed time or a fixed number
// of steps, on the display the environment chooses (the window, or off-screen with
// BGI_DISPLAY=headless), and prints the steps per second, then the steps, the time, the CPU
// time of all the process's threads and its peak memory. Used to compare the cost of the
// window with the off-screen display, and the page with the native build, on the same work.
// Scenes: "rings" (two rings of equal bodies, which fly apart and leave the screen) and "sun"
// (a heavy sun and light planets in circular orbits, put back every 4096 steps, so that every
// body stays on the screen and the window always has something to show).
// Besides the whole run's rate, the rate of its fastest block: a block is whole runs of 4096 steps
// (for the sun, whole scenes, the same work each time) lasting at least 100 ms, so that every
// block holds the display's frames and turns too; on a shared machine it tells the program's
// speed from the moments other programs slowed it.
// With "polls" after the scene, the CPU the program's thread spends in its key polls (where the
// display presents and takes its events) is timed too: the display's own cost, apart from the
// steps' (timing them costs a few hundred nanoseconds a step).
// Usage: nbody_step_rate [SECONDS|STEPSsteps [BODIES [rings|sun [polls]]]] (e.g. "200000steps")
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <algorithm>

#include "nbody/scenario_file.h"
#include "nbody/simulation.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace {

double Seconds = 5;
long StepTotal = 0;  // when not 0, the run is this many steps rather than Seconds
bool TimePolls = false;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
int BodyTotal = 60;
bool SunScene = false;
constexpr long StepsPerScene = 4096;
constexpr double MinimumBlockSeconds = 0.1;

// Bodies on two rings around the screen centre, each ring turning as an orbit would.
void PlaceBodies() {
  nbody::G = platform::real(0.05);
  nbody::BodyCount = static_cast<std::int16_t>(BodyTotal);
  for (int k = 1; k <= BodyTotal; ++k) {
    const double radius = k % 2 == 0 ? 120 : 200;
    const double angle = 2 * M_PI * k / BodyTotal;
    nbody::Body& body = nbody::Bodies[k];
    body.PosX = platform::real(320 + radius * std::cos(angle));
    body.PosY = platform::real(240 + radius * std::sin(angle));
    body.VelX = platform::real(-0.3 * std::sin(angle));
    body.VelY = platform::real(0.3 * std::cos(angle));
    body.Mass = platform::real(10);
  }
}

// A sun of mass 10000 at the screen centre and planets of mass 0.001 on circles of 60 to 220
// pixels, each at the speed of a circular orbit.
void PlaceSunAndPlanets() {
  nbody::G = platform::real(0.05);
  nbody::BodyCount = static_cast<std::int16_t>(BodyTotal);
  const double sunMass = 10000;
  nbody::Body& sun = nbody::Bodies[1];
  sun.PosX = platform::real(320);
  sun.PosY = platform::real(240);
  sun.VelX = platform::real(0);
  sun.VelY = platform::real(0);
  sun.Mass = platform::real(sunMass);
  for (int k = 2; k <= BodyTotal; ++k) {
    const double radius = 60 + 160.0 * (k - 2) / std::max(1, BodyTotal - 2);
    const double angle = 2.399963 * k;  // the golden angle, so that planets spread round
    const double speed = std::sqrt(0.05 * sunMass / radius);
    nbody::Body& body = nbody::Bodies[k];
    body.PosX = platform::real(320 + radius * std::cos(angle));
    body.PosY = platform::real(240 + radius * std::sin(angle));
    body.VelX = platform::real(-speed * std::sin(angle));
    body.VelY = platform::real(speed * std::cos(angle));
    body.Mass = platform::real(0.001);
  }
}

void PlaceScene() {
  if (SunScene)
    PlaceSunAndPlanets();
  else
    PlaceBodies();
}

void Run() {
  PlaceScene();
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
  if (platform::GraphResult() != platform::grOk) platform::Halt(1);
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(Seconds);
  long steps = 0;
  double pollCpu = 0;
  auto now = start;
  auto blockStart = start;
  long blockFirstStep = 0;
  double fastestBlockRate = 0;
  long fastestBlockSteps = 0;
  double fastestBlockSeconds = 0;
  do {
    nbody::GravityStep();
    nbody::MoveBodies();
    nbody::PlotBodies();
    if (TimePolls) {
      const double before = ThreadCpuSeconds();
      platform::KeyPressed();
      pollCpu += ThreadCpuSeconds() - before;
    } else {
      platform::KeyPressed();
    }
    ++steps;
    // NOTE: the clock is read at the end of each scene only, and every 64 steps besides on a
    // run of a given time: in the page a reading costs a call out to JavaScript, which would
    // count against the steps.
    if (steps % (StepTotal > 0 ? StepsPerScene : 64) == 0) now = std::chrono::steady_clock::now();
    if (steps % StepsPerScene == 0) {
      if (SunScene) PlaceScene();
      const double blockSeconds = std::chrono::duration<double>(now - blockStart).count();
      if (blockSeconds >= MinimumBlockSeconds) {
        const long blockSteps = steps - blockFirstStep;
        if (blockSteps / blockSeconds > fastestBlockRate) {
          fastestBlockRate = blockSteps / blockSeconds;
          fastestBlockSteps = blockSteps;
          fastestBlockSeconds = blockSeconds;
        }
        blockStart = now;
        blockFirstStep = steps;
      }
    }
  } while (StepTotal > 0 ? steps < StepTotal : now < end);
  now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start).count();
  const double threadCpu = ThreadCpuSeconds();
  platform::CloseGraph();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("%d bodies: %.0f steps per second\n", BodyTotal, steps / elapsed);
  if (fastestBlockSteps > 0)
    std::printf("fastest block: %.0f steps/s (%ld steps, %.3f s)\n", fastestBlockRate,
                fastestBlockSteps, fastestBlockSeconds);
  std::printf("%ld steps in %.3f s, CPU %.3f s (all threads, from the start), peak %ld kB\n",
              steps, elapsed, cpu, static_cast<long>(usage.ru_maxrss));
  if (TimePolls)
    std::printf("polls %.4f s of the program thread's CPU, other threads %.4f s\n", pollCpu,
                cpu - threadCpu);
}

}  // namespace

int main(int argc, char** argv) {
  bool stepsBad = false;
  if (argc > 1) {
    const std::string first = argv[1];
    if (first.size() > 5 && first.compare(first.size() - 5, 5, "steps") == 0) {
      StepTotal = std::atol(first.c_str());
      stepsBad = StepTotal <= 0;
    } else {
      Seconds = std::atof(argv[1]);
    }
  }
  if (argc > 2) BodyTotal = std::atoi(argv[2]);
  if (argc > 3) SunScene = std::string(argv[3]) == "sun";
  if (argc > 4) TimePolls = std::string(argv[4]) == "polls";
  if (Seconds <= 0 || stepsBad || BodyTotal < 1 || BodyTotal > nbody::MaxBodies ||
      (argc > 3 && !SunScene && std::string(argv[3]) != "rings") || (argc > 4 && !TimePolls)) {
    std::fprintf(stderr, "usage: nbody_step_rate [SECONDS|STEPSsteps [BODIES 1-60 [rings|sun [polls]]]]\n");
    return 2;
  }
  return platform::RunProgram("nbody_step_rate", Run);
}
