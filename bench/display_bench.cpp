// What the display costs a program: the CPU a waiting program burns, how soon it sees a key,
// how fast a program that draws without pause runs and how much CPU the whole process spends
// meanwhile, and, in the window, how soon its first frame shows and how long a key typed into
// it takes to show its effect on the screen. It runs as a program of its own with the 640 x 480
// screen open on the display BGI_DISPLAY chooses (the window unless "headless"), so
// scripts/bench-display runs it once in each and compares.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/window_probe.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/input/input.h"
#include "platform/runtime.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// In the window: the benchmark's own X client, and the first frame it saw.
std::unique_ptr<bench::WindowProbe> probe;
double windowMadeToFirstFrameMs = -1;
double initGraphToFirstFrameMs = -1;

double Seconds(SteadyClock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// CPU time of every thread of the process: the program's, which owns the window, and the input
// watcher's.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One step of a program that draws without pause, as the n-body loop does: a pixel for each of
// 60 bodies, then a look for a key.
void BM_DrawingStep(benchmark::State& state) {
  int step = 0;
  const double cpuStart = ProcessCpuSeconds();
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
  // Every thread of the process: the program's and the input watcher's.
  state.counters["cpu_cores"] = (ProcessCpuSeconds() - cpuStart) / wall;
}
BENCHMARK(BM_DrawingStep)->UseRealTime();

// Polls for a key until one comes: another thread pushes it after `wait`.
long long PollUntilKeyAfter(std::chrono::milliseconds wait) {
  std::thread pusher([wait] {
    std::this_thread::sleep_for(wait);
    platform::input::PushKey('k');
  });
  long long polls = 0;
  while (!platform::KeyPressed()) ++polls;
  platform::ReadKey();
  pusher.join();
  return polls;
}

// A program waiting for a key, polling without pause with nothing drawn, for a second a round
// (the key that ends the round comes from another thread, since a waiting poll sleeps until
// input).
void BM_WaitingForKey(benchmark::State& state) {
  double cpu = 0;
  double wall = 0;
  long long polls = 0;
  // Settle first: the last frames of earlier drawing are still being shown.
  PollUntilKeyAfter(std::chrono::milliseconds(500));
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = SteadyClock::now();
    polls += PollUntilKeyAfter(std::chrono::seconds(1));
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += Seconds(SteadyClock::now() - start);
  }
  state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
  state.counters["polls_per_second"] = static_cast<double>(polls) / wall;
}
BENCHMARK(BM_WaitingForKey)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The delay from a key pushed by another thread (as the window's or the terminal's) to the
// waiting program's poll that sees it: the key queue's share of the key-to-screen delay. The
// argument: how long the program has waited before the key comes, in ms (0: 2 to 5 ms); after
// 50 ms a waiting poll sleeps until input.
void BM_KeyLatency(benchmark::State& state) {
  const auto waited = state.range(0) > 0 ? std::chrono::microseconds(1000 * state.range(0))
                                         : std::chrono::microseconds(0);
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
      std::this_thread::sleep_for(waited.count() > 0
                                      ? waited
                                      : std::chrono::microseconds(2000 + (round % 7) * 500));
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
BENCHMARK(BM_KeyLatency)->Arg(0)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyLatency)->Arg(120)->Iterations(25)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From a key typed into the window (sent through the X server, as a keyboard's) to the frame
// showing its effect presented in the window: the program polls, reads the key and fills a
// square in a new colour.
void BM_KeyToScreen(benchmark::State& state) {
  if (!probe) {
    state.SkipWithError("measured in the window only");
    return;
  }
  constexpr int kRounds = 100;
  std::atomic<bool> done{false};
  std::vector<double> latencies;
  int missed = 0;
  std::thread prober([&] {
    for (int round = 0; round < kRounds; ++round) {
      // NOTE: long enough apart for the window to have presented the last change and rested.
      std::this_thread::sleep_for(30ms + (round % 5) * 7ms);
      const auto sent = probe->SendKey("k");
      SteadyClock::time_point shown;
      if (probe->AwaitDrawing(2s, shown))
        latencies.push_back(Seconds(shown - sent));
      else
        ++missed;
    }
    done = true;
    // NOTE: a waiting poll sleeps until input: wake it to see that the rounds are over.
    platform::input::NotifyInput();
  });
  for (auto _ : state) {
    std::uint16_t colour = 1;
    while (!done) {
      if (!platform::KeyPressed()) continue;
      platform::ReadKey();
      colour = static_cast<std::uint16_t>(colour % 15 + 1);
      platform::SetFillStyle(platform::SolidFill, colour);
      platform::Bar(0, 0, 63, 63);
    }
  }
  prober.join();
  std::sort(latencies.begin(), latencies.end());
  double total = 0;
  for (double latency : latencies) total += latency;
  if (!latencies.empty()) {
    state.counters["mean_ms"] = 1000.0 * total / static_cast<double>(latencies.size());
    state.counters["median_ms"] = 1000.0 * latencies[latencies.size() / 2];
    state.counters["max_ms"] = 1000.0 * latencies.back();
  }
  state.counters["missed"] = missed;
}
BENCHMARK(BM_KeyToScreen)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The window's first frame, seen by the X client before the benchmarks ran.
void BM_FirstFrame(benchmark::State& state) {
  if (windowMadeToFirstFrameMs < 0) {
    state.SkipWithError(probe ? "the first frame was not seen" : "measured in the window only");
    return;
  }
  for (auto _ : state) {
  }
  state.counters["after_window_made_ms"] = windowMadeToFirstFrameMs;
  state.counters["after_initgraph_ms"] = initGraphToFirstFrameMs;
}
BENCHMARK(BM_FirstFrame)->Iterations(1);

bool InTheWindow() {
  const char* setting = std::getenv("BGI_DISPLAY");
  return setting == nullptr || std::strcmp(setting, "headless") != 0;
}

void Body() {
  std::thread watcher;
  SteadyClock::time_point made;
  SteadyClock::time_point drawn;
  bool seen = false;
  std::atomic<bool> watched{false};
  if (InTheWindow()) {
    probe = std::make_unique<bench::WindowProbe>();
    std::string whyNot;
    if (probe->Connect(whyNot)) {
      probe->WatchForNewWindow();
      watcher = std::thread([&] {
        seen = probe->AwaitFirstFrame(5s, made, drawn);
        watched = true;
      });
    } else {
      std::fprintf(stderr, "display_bench: no window figures: %s\n", whyNot.c_str());
      probe.reset();
    }
  }
  std::int16_t driver = platform::VGA;
  std::int16_t mode = platform::VGAHi;
  const auto called = SteadyClock::now();
  platform::InitGraph(driver, mode, "");
  // NOTE: the program polls meanwhile, as a program does after InitGraph: the window shows
  // its first frame at a poll.
  if (watcher.joinable()) {
    while (!watched) {
      platform::KeyPressed();
      std::this_thread::sleep_for(100us);
    }
    watcher.join();
  }
  if (seen) {
    windowMadeToFirstFrameMs = 1000.0 * Seconds(drawn - made);
    initGraphToFirstFrameMs = 1000.0 * Seconds(drawn - called);
  }
  if (const std::int16_t result = platform::GraphResult(); result != platform::grOk) {
    std::fprintf(stderr, "display_bench: %s\n", platform::GraphErrorMsg(result).c_str());
    platform::Halt(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  platform::CloseGraph();
  probe.reset();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  return platform::RunProgram("display_bench", Body);
}
