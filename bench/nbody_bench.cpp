// Speed of nbody's step: gravity, motion and plotting of 2, 10 and 60 bodies on the off-screen
// display, in reals as the program runs it and, for reference, the same algorithm in plain
// double arithmetic. "steps/s" is the figure to compare.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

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

// The same algorithm in reals with no care for their range (a scenario that leaves it would
// stop): what the real type costs by itself, against the double reference below.
struct UncheckedRealScene {
  struct Body {
    real VelX, VelY, PosX, PosY, Mass;
  };
  std::array<Body, nbody::MaxBodies + 1> Bodies{};
  int Count = 0;
  real G;

  void Load(const std::array<StartBody, nbody::MaxBodies + 1>& scene, int n) {
    Count = n;
    G = real(SceneG);
    for (int k = 1; k <= n; ++k)
      Bodies[k] = {real(scene[k].VelX), real(scene[k].VelY), real(scene[k].PosX),
                   real(scene[k].PosY), real(scene[k].Mass)};
  }

  void Step() {
    using platform::Abs;
    using platform::ArcTan;
    using platform::Cos;
    for (int i = 1; i <= Count; ++i) {
      for (int j = 1; j <= Count; ++j) {
        if (j == i) continue;
        Body& b = Bodies[i];
        const Body& o = Bodies[j];
        const real dx = b.PosX - o.PosX;
        const real dy = b.PosY - o.PosY;
        const real r = platform::Sqrt(dx * dx + dy * dy);
        const real a = ((G * b.Mass) * o.Mass) / (r * r) / b.Mass;
        if (b.PosX > o.PosX) b.VelX = b.VelX - a * Cos(ArcTan(Abs(dy / dx)));
        if (b.PosX < o.PosX) b.VelX = b.VelX + a * Cos(ArcTan(Abs(dy / dx)));
        if (b.PosY > o.PosY) b.VelY = b.VelY - a * Cos(ArcTan(Abs(dx / dy)));
        if (b.PosY < o.PosY) b.VelY = b.VelY + a * Cos(ArcTan(Abs(dx / dy)));
      }
    }
    for (int i = 1; i <= Count; ++i) {
      Bodies[i].PosX = Bodies[i].PosX + Bodies[i].VelX;
      Bodies[i].PosY = Bodies[i].PosY + Bodies[i].VelY;
    }
    for (int i = 1; i <= Count; ++i)
      platform::PutPixel(static_cast<std::int16_t>(platform::Round(Bodies[i].PosX)),
                         static_cast<std::int16_t>(platform::Round(Bodies[i].PosY)),
                         static_cast<std::uint16_t>(i));
  }
};

// The reference: the same algorithm in double arithmetic, with the same plotting.
struct DoubleBody {
  double VelX, VelY, PosX, PosY, Mass;
};

struct DoubleScene {
  std::array<DoubleBody, nbody::MaxBodies + 1> Bodies{};
  int Count = 0;
  double G = 0;

  void Load(const std::array<StartBody, nbody::MaxBodies + 1>& scene, int n) {
    Count = n;
    G = SceneG;
    for (int k = 1; k <= n; ++k)
      Bodies[k] = {scene[k].VelX, scene[k].VelY, scene[k].PosX, scene[k].PosY, scene[k].Mass};
  }

  double Distance(int i, int j) const {
    const double dx = Bodies[i].PosX - Bodies[j].PosX;
    const double dy = Bodies[i].PosY - Bodies[j].PosY;
    return std::sqrt(dx * dx + dy * dy);
  }

  void ApplyPull(double a, int i, int j) {
    DoubleBody& b = Bodies[i];
    const DoubleBody& o = Bodies[j];
    const double dx = b.PosX - o.PosX;
    const double dy = b.PosY - o.PosY;
    if (b.PosX > o.PosX) b.VelX = b.VelX - a * std::cos(std::atan(std::fabs(dy / dx)));
    if (b.PosX < o.PosX) b.VelX = b.VelX + a * std::cos(std::atan(std::fabs(dy / dx)));
    if (b.PosY > o.PosY) b.VelY = b.VelY - a * std::cos(std::atan(std::fabs(dx / dy)));
    if (b.PosY < o.PosY) b.VelY = b.VelY + a * std::cos(std::atan(std::fabs(dx / dy)));
  }

  void Step() {
    for (int i = 1; i <= Count; ++i) {
      for (int j = 1; j <= Count; ++j) {
        if (j == i) continue;
        const double r = Distance(i, j);
        const double f = ((G * Bodies[i].Mass) * Bodies[j].Mass) / (r * r);
        ApplyPull(f / Bodies[i].Mass, i, j);
      }
    }
    for (int i = 1; i <= Count; ++i) {
      Bodies[i].PosX = Bodies[i].PosX + Bodies[i].VelX;
      Bodies[i].PosY = Bodies[i].PosY + Bodies[i].VelY;
    }
    for (int i = 1; i <= Count; ++i)
      platform::PutPixel(static_cast<std::int16_t>(std::lround(Bodies[i].PosX)),
                         static_cast<std::int16_t>(std::lround(Bodies[i].PosY)),
                         static_cast<std::uint16_t>(i));
  }
};

template <typename Scene>
void BM_Reference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto start = StartScene(n);
  OpenOffscreen();
  Scene scene;
  scene.Load(start, n);
  int steps = 0;
  for (auto _ : state) {
    scene.Step();
    if (++steps == StepsPerScene) {
      steps = 0;
      scene.Load(start, n);
    }
  }
  benchmark::DoNotOptimize(scene.Bodies);
  platform::CloseGraph();
  SetRate(state);
}

BENCHMARK(BM_Step)->Arg(2)->Arg(10)->Arg(60);
BENCHMARK(BM_StepWithKeyPoll)->Arg(2)->Arg(10)->Arg(60);
BENCHMARK(BM_Reference<UncheckedRealScene>)
    ->Name("BM_ReferenceUncheckedRealStep")
    ->Arg(2)
    ->Arg(10)
    ->Arg(60);
BENCHMARK(BM_Reference<DoubleScene>)->Name("BM_ReferenceDoubleStep")->Arg(2)->Arg(10)->Arg(60);

}  // namespace
