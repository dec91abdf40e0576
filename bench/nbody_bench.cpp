// Speed of nbody's step: gravity, motion and plotting of 2, 10 and 60 bodies on the off-screen
// display, in reals as the program runs it and, for reference, the very same work in plain
// double arithmetic and in reals that ignore their range. "steps/s" is the figure to compare:
// BM_Step/N against BM_ReferenceDoubleStep/N is what the real type and its range cost; on a
// shared machine, read the "ratio" of BM_StepAgainstReference/N, which times both in turns.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "bench/nbody_reference_step.h"
#include "nbody/scenario_file.h"
#include "nbody/simulation.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/testing.h"

namespace {

using platform::real;

// NOTE: the bodies are put back on their start orbits every so many steps, so that every run
// measures bodies on the screen and near each other, never bodies that have flown apart.
constexpr int StepsPerScene = 4096;

struct StartBody {
  double PosX, PosY, VelX, VelY, Mass;
};

// n bodies on two rings around the screen centre, each turning as an orbit would.
std::array<StartBody, nbody::MaxBodies + 1> StartScene(int n) {
  std::array<StartBody, nbody::MaxBodies + 1> scene{};
  for (int k = 1; k <= n; ++k) {
    const double radius = k % 2 == 0 ? 120 : 200;
    const double angle = 2 * M_PI * k / n;
    scene[k] = {320 + radius * std::cos(angle), 240 + radius * std::sin(angle),
                -0.3 * std::sin(angle), 0.3 * std::cos(angle), 10};
  }
  return scene;
}

constexpr double SceneG = 0.05;

void OpenOffscreen() {
  platform::testing::ResetPlatform();  // off-screen display, console captured: no keys
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
}

void LoadScene(const std::array<StartBody, nbody::MaxBodies + 1>& scene, int n) {
  nbody::G = real(SceneG);
  nbody::BodyCount = static_cast<std::int16_t>(n);
  for (int k = 1; k <= n; ++k) {
    nbody::Body& b = nbody::Bodies[k];
    b.PosX = real(scene[k].PosX);
    b.PosY = real(scene[k].PosY);
    b.VelX = real(scene[k].VelX);
    b.VelY = real(scene[k].VelY);
    b.Mass = real(scene[k].Mass);
  }
}

void SetRate(benchmark::State& state) {
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The program's step: GravityStep, MoveBodies, PlotBodies; with PollKeys, the step as
// RunSimulation repeats it, with its poll of the keyboard.
template <bool PollKeys>
void RunSteps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto scene = StartScene(n);
  OpenOffscreen();
  LoadScene(scene, n);
  int steps = 0;
  for (auto _ : state) {
    nbody::GravityStep();
    nbody::MoveBodies();
    nbody::PlotBodies();
    if constexpr (PollKeys) benchmark::DoNotOptimize(platform::KeyPressed());
    if (++steps == StepsPerScene) {
      steps = 0;
      LoadScene(scene, n);
    }
  }
  platform::CloseGraph();
  SetRate(state);
}

void BM_Step(benchmark::State& state) { RunSteps<false>(state); }
void BM_StepWithKeyPoll(benchmark::State& state) { RunSteps<true>(state); }

template <typename Scene>
void BM_Reference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto start = StartScene(n);
  OpenOffscreen();
  LoadScene(start, n);
  const auto loaded = nbody::Bodies;
  Scene scene;
  scene.Load(loaded, n, SceneG);
  int steps = 0;
  for (auto _ : state) {
    scene.Step();
    if (++steps == StepsPerScene) {
      steps = 0;
      scene.Load(loaded, n, SceneG);
    }
  }
  benchmark::DoNotOptimize(scene.Bodies);
  platform::CloseGraph();
  SetRate(state);
}

// NOTE: a block of steps divides StepsPerScene, so that a scene is put back between blocks.
constexpr int StepsPerBlock = 64;
static_assert(StepsPerScene % StepsPerBlock == 0);

// The program's step and the double reference taken in turns, a block of steps of each, each
// block timed on its own: both meet the same load of the machine, so their ratio holds where
// the machine is shared and separate runs drift apart; and the clock is read once a block, not
// around every step, where its own cost would weigh on small scenes. "ratio" is the program's
// time over the reference's; an iteration is one block of each.
void BM_StepAgainstReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto start = StartScene(n);
  OpenOffscreen();
  LoadScene(start, n);
  const auto loaded = nbody::Bodies;
  bench::ReferenceScene<double> reference;
  reference.Load(loaded, n, SceneG);
  using Clock = std::chrono::steady_clock;
  Clock::duration program{}, inDouble{};
  int steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int k = 0; k < StepsPerBlock; ++k) {
      nbody::GravityStep();
      nbody::MoveBodies();
      nbody::PlotBodies();
    }
    const auto t1 = Clock::now();
    for (int k = 0; k < StepsPerBlock; ++k) reference.Step();
    const auto t2 = Clock::now();
    program += t1 - t0;
    inDouble += t2 - t1;
    steps += StepsPerBlock;
    if (steps == StepsPerScene) {
      steps = 0;
      LoadScene(start, n);
      reference.Load(loaded, n, SceneG);
    }
  }
  benchmark::DoNotOptimize(reference.Bodies);
  platform::CloseGraph();
  const double stepsRun = static_cast<double>(state.iterations()) * StepsPerBlock;
  using Micro = std::chrono::duration<double, std::micro>;
  state.counters["program_us"] = Micro(program).count() / stepsRun;
  state.counters["double_us"] = Micro(inDouble).count() / stepsRun;
  state.counters["ratio"] =
      static_cast<double>(program.count()) / static_cast<double>(inDouble.count());
}

BENCHMARK(BM_Step)->Arg(2)->Arg(10)->Arg(30)->Arg(60);
BENCHMARK(BM_StepWithKeyPoll)->Arg(2)->Arg(10)->Arg(60);
BENCHMARK(BM_StepAgainstReference)->Arg(2)->Arg(10)->Arg(30)->Arg(60);
BENCHMARK(BM_Reference<bench::ReferenceScene<double>>)
    ->Name("BM_ReferenceDoubleStep")
    ->Arg(2)
    ->Arg(10)
    ->Arg(60);
BENCHMARK(BM_Reference<bench::ReferenceScene<real>>)
    ->Name("BM_ReferenceUncheckedRealStep")
    ->Arg(2)
    ->Arg(10)
    ->Arg(60);

}  // namespace
