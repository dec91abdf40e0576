// What the display costs a program: the CPU a waiting program burns, how soon it sees a key,
// and how fast a program that draws without pause runs. It runs as a program of its own with
// the 640 x 480 screen open on the display BGI_DISPLAY chooses (the window unless "headless"),
// so scripts/bench-display runs it once in each and compares.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input/input.h"
#include "platform/runtime.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double Seconds(SteadyClock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// CPU time of every thread of the process: the program's, the window's, the input reader's.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One step of a program that draws without pause, as the n-body loop does: a pixel for each of
// 60 bodies, then a look for a key.
void BM_DrawingStep(benchmark::State& state) {
  int step = 0;
  const auto start = SteadyClock::now();
  for (auto _ : state) {
    for (int body = 0; body < 60; ++body)
      platform::PutPixel(static_cast<std::int16_t>((body * 37 + step) % 640),
                         static_cast<std::int16_t>((body * 23 + step / 3) % 480),
                         static_cast<std::uint16_t>(body % 15 + 1));
    benchmark::DoNotOptimize(platform::KeyPressed());
    ++step;
  }
  const double wall = Seconds(SteadyClock::now() - start);
  state.counters["steps_per_second"] = static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_DrawingStep)->UseRealTime();

// A program waiting for a key, polling without pause with nothing drawn, for a second a round.
void BM_WaitingForKey(benchmark::State& state) {
  double cpu = 0;
  double wall = 0;
  long long polls = 0;
  // Settle first: the last frames of earlier drawing are still being shown.
  for (const auto settle = SteadyClock::now();
       SteadyClock::now() - settle < std::chrono::milliseconds(500);)
    benchmark::DoNotOptimize(platform::KeyPressed());
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = SteadyClock::now();
    while (SteadyClock::now() - start < std::chrono::seconds(1)) {
      benchmark::DoNotOptimize(platform::KeyPressed());
      ++polls;
    }
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += Seconds(SteadyClock::now() - start);
  }
  state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
  state.counters["polls_per_second"] = static_cast<double>(polls) / wall;
}
BENCHMARK(BM_WaitingForKey)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The delay from a key pushed by another thread (as the window's or the terminal's) to the
// waiting program's poll that sees it.
void BM_KeyLatency(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable go;
  bool pushRequested = false;
  bool finished = false;
  std::atomic<SteadyClock::rep> pushedAt{0};
  std::thread pusher([&] {
    for (int round = 0;; ++round) {
      {
        std::unique_lock lock(mutex);
        go.wait(lock, [&] { return pushRequested || finished; });
        if (finished) return;
        pushRequested = false;
      }
      // Long enough for the poll to settle into its idle wait.
      std::this_thread::sleep_for(std::chrono::microseconds(2000 + (round % 7) * 500));
      pushedAt = SteadyClock::now().time_since_epoch().count();
      platform::input::PushKey('k');
    }
  });
  double longest = 0;
  double total = 0;
  for (auto _ : state) {
    pushedAt = 0;
    {
      std::lock_guard lock(mutex);
      pushRequested = true;
    }
    go.notify_one();
    while (!platform::KeyPressed()) {
    }
    const auto seenAt = SteadyClock::now();
    platform::ReadKey();
    const double latency =
        Seconds(seenAt - SteadyClock::time_point(SteadyClock::duration(pushedAt.load())));
    state.SetIterationTime(latency);
    longest = std::max(longest, latency);
    total += latency;
  }
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  go.notify_one();
  pusher.join();
  state.counters["mean_ms"] = 1000.0 * total / static_cast<double>(state.iterations());
  state.counters["max_ms"] = 1000.0 * longest;
}
BENCHMARK(BM_KeyLatency)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Body() {
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  platform::InitGraph(driver, mode, "");
  if (const std::int16_t result = platform::GraphResult(); result != platform::grOk) {
    std::fprintf(stderr, "display_bench: %s\n", platform::GraphErrorMsg(result).c_str());
    platform::Halt(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  platform::CloseGraph();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  return platform::RunProgram("display_bench", Body);
}
