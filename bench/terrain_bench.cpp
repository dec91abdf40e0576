// Speed of terrain's work before its first screen, on the off-screen display, for fixed seeds:
// the field's fill and smoothing, and the drawing of the smoothed field (one Line a cell).
// "landscapes/s" is the figure to compare between builds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "terrain/height_field.h"
#include "terrain/landscape.h"

namespace {

constexpr std::uint32_t Seeds[] = {31337u, 1u, 0xDEADBEEFu, 20240601u};

void Field(std::uint32_t seed) {
  platform::RandSeed() = seed;
  terrain::FillHeightField();
  terrain::SmoothHeightField();
}

void BM_FillAndSmooth(benchmark::State& state) {
  platform::testing::ResetPlatform();
  std::size_t next = 0;
  for (auto _ : state) {
    Field(Seeds[next++ % std::size(Seeds)]);
    benchmark::DoNotOptimize(terrain::HeightField);
  }
  state.counters["landscapes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillAndSmooth);

void BM_Draw(benchmark::State& state) {
  platform::testing::ResetPlatform();  // off-screen display, console captured: no keys
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
  Field(Seeds[state.range(0)]);
  for (auto _ : state) {
    terrain::DrawLandscape();
    benchmark::DoNotOptimize(platform::GetPixel(320, 240));
  }
  state.counters["landscapes/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
  platform::CloseGraph();
}
BENCHMARK(BM_Draw)->DenseRange(0, 3);

}  // namespace
