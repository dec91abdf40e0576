// The input watcher's thread: one poll() over the watched sources and its own wake-up.
#include "platform/input/watcher.h"

#include "platform/runtime.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace platform::input::watcher {
namespace {

constexpr std::size_t kSources = static_cast<std::size_t>(SourceId::Count);

struct WatcherState {
  std::mutex Mutex;
  std::array<Source, kSources> Sources;  // under Mutex
  // Moves on with each Watch of the source, so that a source watched anew while its old
  // handler ran is not dropped with the old one.
  std::array<unsigned long, kSources> Serials{};  // under Mutex
  pid_t StartedIn = 0;
  int WakeFd = -1;
};

WatcherState& State() {
  // NOTE: never destroyed: the thread may still be in poll() as the process ends.
  static WatcherState* state = new WatcherState;
  return *state;
}

void WakeThread(const WatcherState& s) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(s.WakeFd, &one, sizeof one);
}

void Run() {
  // NOTE: the stop signals are taken through their descriptor, never delivered to a thread.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  WatcherState& s = State();
  for (;;) {
    std::array<pollfd, kSources + 1> polled{};
    std::array<std::size_t, kSources> which{};
    std::array<Source, kSources> sources;
    std::array<unsigned long, kSources> serials{};
    std::size_t count = 0;
    int timeout = -1;
    {
      std::lock_guard lock(s.Mutex);
      sources = s.Sources;
      serials = s.Serials;
    }
    const auto drop = [&](std::size_t i) {
      std::lock_guard lock(s.Mutex);
      if (s.Serials[i] == serials[i]) s.Sources[i] = Source{};
    };
    polled[count++] = {s.WakeFd, POLLIN, 0};
    for (std::size_t i = 0; i < kSources; ++i) {
      if (sources[i].Fd < 0) continue;
      which[count - 1] = i;
      polled[count++] = {sources[i].Fd, POLLIN, 0};
      const int quiet = sources[i].QuietAfter ? sources[i].QuietAfter() : -1;
      if (quiet >= 0 && (timeout < 0 || quiet < timeout)) timeout = quiet;
    }
    const int ready = poll(polled.data(), count, timeout);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0) {
      for (std::size_t i = 0; i < kSources; ++i)
        if (sources[i].Fd >= 0 && sources[i].QuietAfter && sources[i].OnQuiet &&
            sources[i].QuietAfter() >= 0)
          sources[i].OnQuiet();
      continue;
    }
    if (ready < 0) continue;
    if (polled[0].revents != 0) {
      std::uint64_t drained = 0;
      [[maybe_unused]] const auto got = read(s.WakeFd, &drained, sizeof drained);
    }
    for (std::size_t k = 1; k < count; ++k) {
      if (polled[k].revents == 0) continue;
      const std::size_t i = which[k - 1];
      if ((polled[k].revents & POLLNVAL) || !sources[i].OnReadable()) drop(i);
    }
  }
}

}  // namespace

void WatchSignals(const sigset_t& signals, void (*onSignal)(int signal)) {
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const int fd = signalfd(-1, &signals, SFD_CLOEXEC);
  if (fd < 0) return;
  Watch(SourceId::Signals, {fd,
                            [fd, onSignal] {
                              signalfd_siginfo info{};
                              if (read(fd, &info, sizeof info) == sizeof info)
                                onSignal(static_cast<int>(info.ssi_signo));
                              return true;
                            },
                            nullptr, nullptr});
}

void Watch(SourceId id, Source source) {
  WatcherState& s = State();
  std::lock_guard lock(s.Mutex);
  if (s.StartedIn != getpid()) {
    // NOTE: a child process has no thread of its parent's: it starts its own, watching only
    // what it asks for.
    s.Sources = {};
    s.WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    s.StartedIn = getpid();
    try {
      std::thread(Run).detach();
    } catch (const std::system_error& error) {
      s.StartedIn = 0;
      Stop(1, std::string(ProgramName()) + ": cannot start the input watcher: " + error.what());
    }
  }
  s.Sources[static_cast<std::size_t>(id)] = std::move(source);
  ++s.Serials[static_cast<std::size_t>(id)];
  WakeThread(s);
}

}  // namespace platform::input::watcher
