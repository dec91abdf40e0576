// Cost of the real number against plain double: the gravity step and motion update of the
// n-body simulation (every pull through distance, force, arctangent and cosine), and the same
// step's arithmetic alone, without the library's trigonometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/real.h"

namespace {

using platform::real;

// The double counterparts of the real functions, so one kernel serves both types.
double Sqrt(double x) { return std::sqrt(x); }
double ArcTan(double x) { return std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Abs(double x) { return std::fabs(x); }

template <typename Number>
struct Body {
  Number VelX, VelY, PosX, PosY, Mass;
};

// Bodies spread over the screen on a spiral, at rest, with unequal masses.
template <typename Number>
std::vector<Body<Number>> StartBodies(int count) {
  std::vector<Body<Number>> bodies;
  for (int i = 0; i < count; ++i) {
    const double angle = i * 2.399963;  // the golden angle: no two bodies share a row or column
    const double radius = 20.0 + 3.0 * i;
    bodies.push_back({Number(0.0), Number(0.0), Number(320.0 + radius * std::cos(angle)),
                      Number(240.0 + radius * std::sin(angle)), Number(1.0 + 0.25 * (i % 7))});
  }
  return bodies;
}

// GravityStep and MoveBodies in the simulation's own order of operations.
template <typename Number, bool WithTrigonometry>
void Step(std::vector<Body<Number>>& bodies, Number g) {
  const int count = static_cast<int>(bodies.size());
  for (int i = 0; i < count; ++i) {
    Body<Number>& bi = bodies[i];
    for (int j = 0; j < count; ++j) {
      if (j == i) continue;
      const Body<Number>& bj = bodies[j];
      const Number dx = bi.PosX - bj.PosX;
      const Number dy = bi.PosY - bj.PosY;
      const Number r = Sqrt(dx * dx + dy * dy);
      const Number force = ((g * bi.Mass) * bj.Mass) / (r * r);
      const Number a = force / bi.Mass;
      Number factorX, factorY;
      if constexpr (WithTrigonometry) {
        factorX = Cos(ArcTan(Abs(dy / dx)));
        factorY = Cos(ArcTan(Abs(dx / dy)));
      } else {
        factorX = Abs(dx) / r;
        factorY = Abs(dy) / r;
      }
      if (bi.PosX > bj.PosX) bi.VelX = bi.VelX - a * factorX;
      if (bi.PosX < bj.PosX) bi.VelX = bi.VelX + a * factorX;
      if (bi.PosY > bj.PosY) bi.VelY = bi.VelY - a * factorY;
      if (bi.PosY < bj.PosY) bi.VelY = bi.VelY + a * factorY;
    }
  }
  for (Body<Number>& b : bodies) {
    b.PosX = b.PosX + b.VelX;
    b.PosY = b.PosY + b.VelY;
  }
}

// NOTE: every iteration starts again from the same bodies, so that both number types do the
// same work however long the benchmark runs and no body ever comes close to another.
template <typename Number, bool WithTrigonometry>
void BM_NbodyStep(benchmark::State& state) {
  const auto start = StartBodies<Number>(static_cast<int>(state.range(0)));
  const Number g(0.5);
  auto bodies = start;
  for (auto _ : state) {
    bodies = start;
    Step<Number, WithTrigonometry>(bodies, g);
    benchmark::DoNotOptimize(bodies.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1));
  state.SetLabel("items = pulls");
}

BENCHMARK_TEMPLATE(BM_NbodyStep, double, true)->Arg(10)->Arg(60);
BENCHMARK_TEMPLATE(BM_NbodyStep, real, true)->Arg(10)->Arg(60);
BENCHMARK_TEMPLATE(BM_NbodyStep, double, false)->Arg(10)->Arg(60);
BENCHMARK_TEMPLATE(BM_NbodyStep, real, false)->Arg(10)->Arg(60);

}  // namespace
