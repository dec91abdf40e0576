// The window display: the program runs on a thread of its own and draws into the screen
// without ever waiting; the main thread runs SDL's event loop and presents the screen at the
// display's refresh when it has changed, as the program published it at its latest poll. SDL
// starts only when the program first opens the screen, so console-only programs never touch it.
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/window_frames.h"
#include "platform/display/window_input.h"
#include "platform/display/window_view.h"
#include "platform/runtime.h"

namespace platform::display {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the loop sleeps with no window open; requests wake it at once.
constexpr int kIdleWaitMilliseconds = 250;
// With nothing drawn and no event for this long the loop rests: it looks at the screen only
// every kRestingWaitMilliseconds, and the program's next poll or pause after drawing wakes it.
constexpr auto kRestAfter = std::chrono::milliseconds(250);
constexpr int kRestingWaitMilliseconds = 100;
// A pause this long is worth a frame of its own: the program will not poll again for a while.
constexpr unsigned kPausePublishesFrom = 10;

// A video driver that shows windows on a screen someone sees; SDL's own fallbacks draw
// nowhere, and a desktop protocol without its session variable would only fail noisily.
bool ShowsWindows(const char* driver) {
  const std::string name = driver;
  if (name == "offscreen" || name == "dummy" || name == "evdev") return false;
  if (name == "x11") return std::getenv("DISPLAY") != nullptr;
  if (name == "wayland") return std::getenv("WAYLAND_DISPLAY") != nullptr;
  return true;
}

// Starts SDL's video on the first driver that can show a window; SDL_VIDEODRIVER, when set,
// chooses as it always does.
bool InitVideo(std::string& whyNot) {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    whyNot = SDL_GetError();
    SDL_Quit();
    return false;
  }
  whyNot.clear();
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || !ShowsWindows(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (whyNot.empty())
      whyNot = std::string(driver) == "x11"
                   ? "cannot open the X display " + std::string(std::getenv("DISPLAY"))
                   : std::string(driver) + ": " + SDL_GetError();
    SDL_Quit();
  }
  // Without a desktop session the console's own driver is the only one left; its failure
  // says less than the missing session does.
  if (whyNot.empty() ||
      (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr))
    whyNot = "no desktop to open a window on ($DISPLAY is not set; BGI_DISPLAY=headless runs "
             "without a window)";
  return false;
}

class WindowBackend final : public Display {
 public:
  int Run(const std::function<int()>& program) override;
  bool Open(Screen& screen, const std::string& title, std::string& whyNot) override;
  void Close() override;
  void Poll() override {
    WakeIfDrawnWhileResting();
    PublishFrame(false);
  }
  void Pause(unsigned milliseconds) override {
    WakeIfDrawnWhileResting();
    PublishFrame(milliseconds >= kPausePublishesFrom);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool HasMouse() const override { return true; }
  void HidePointer() override;

 private:
  struct OpenRequest {
    const Screen* Shown = nullptr;
    std::string Title;
  };
  struct Request {
    std::optional<OpenRequest> Open;  // empty: close
  };

  // Both from the program's thread: hand a request to the main thread and wait for its reply.
  bool Ask(Request request, std::string& whyNot);
  void Wake();  // with mutex_ held
  // From the program's thread: ends the loop's rest when the screen has changed since.
  void WakeIfDrawnWhileResting();
  // From the program's thread: the screen as it stands now is a whole frame.
  void PublishFrame(bool evenUnasked);

  void EventLoop();
  bool ServeRequest();  // false when none was waiting
  void ApplyPointerVisibility();
  bool DoOpen(const OpenRequest& request, std::string& whyNot);
  void DoClose();
  bool StartSdl(std::string& whyNot);
  void StopSdl();
  void WaitForEvents();
  void HandleEvent(const SDL_Event& event);
  void PresentWhenDue();
  void Rest(bool resting);
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // Shared between the threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool programDone_ = false;
  bool sdlStarted_ = false;
  bool hidePointer_ = false;
  Uint32 wakeEvent_ = 0;
  std::optional<Request> pending_;
  unsigned long requestSerial_ = 0;
  unsigned long replySerial_ = 0;
  bool replyOk_ = false;
  std::string replyWhyNot_;
  std::mutex askMutex_;  // one request at a time
  std::thread::id mainThread_;
  // Read by the program's thread at every poll, without the mutex.
  std::atomic<bool> resting_{false};
  std::atomic<std::uint64_t> restingCounter_{0};
  std::atomic<const Screen*> shownScreen_{nullptr};
  FrameExchange frames_;

  // The main thread's own.
  WindowView view_;
  WindowInput input_;
  bool pointerHidden_ = false;
  SteadyClock::time_point nextFrame_;
  SteadyClock::time_point lastActivity_;
};

int WindowBackend::Run(const std::function<int()>& program) {
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    programDone_ = false;
    mainThread_ = std::this_thread::get_id();
  }
  int exitCode = 0;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      exitCode = program();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    programDone_ = true;
    Wake();
  });
  EventLoop();
  worker.join();
  DoClose();
  StopSdl();
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    mainThread_ = {};
  }
  if (failure) std::rethrow_exception(failure);
  return exitCode;
}

bool WindowBackend::Open(Screen& screen, const std::string& title, std::string& whyNot) {
  Request request;
  request.Open = OpenRequest{&screen, title};
  if (OnMainThread()) return DoOpen(*request.Open, whyNot);
  return Ask(std::move(request), whyNot);
}

void WindowBackend::Close() {
  if (OnMainThread()) {
    DoClose();
    return;
  }
  std::string ignored;
  Ask(Request{}, ignored);
}

void WindowBackend::HidePointer() {
  std::lock_guard lock(mutex_);
  hidePointer_ = true;
  Wake();
}

bool WindowBackend::Ask(Request request, std::string& whyNot) {
  std::lock_guard one(askMutex_);
  std::unique_lock lock(mutex_);
  if (!running_) {
    // Without the event loop there is nothing to show a window; closing is then a no-op.
    if (request.Open) whyNot = "the window display runs only under its own event loop";
    return !request.Open;
  }
  pending_ = std::move(request);
  const unsigned long serial = ++requestSerial_;
  Wake();
  changed_.wait(lock, [&] { return replySerial_ == serial; });
  whyNot = replyWhyNot_;
  return replyOk_;
}

void WindowBackend::Wake() {
  changed_.notify_all();
  if (sdlStarted_) {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }
}

void WindowBackend::WakeIfDrawnWhileResting() {
  if (!resting_.load(std::memory_order_acquire)) return;
  const Screen* screen = shownScreen_.load(std::memory_order_acquire);
  if (screen == nullptr ||
      screen->DrawingCounter.load(std::memory_order_relaxed) == restingCounter_.load())
    return;
  if (!resting_.exchange(false)) return;  // another poll woke it already
  // NOTE: SDL runs while a screen is shown: it starts before and stops after.
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void WindowBackend::PublishFrame(bool evenUnasked) {
  if (const Screen* screen = shownScreen_.load(std::memory_order_acquire))
    frames_.Publish(*screen, evenUnasked);
}

void WindowBackend::Rest(bool resting) {
  if (resting && view_.Shown != nullptr)
    restingCounter_.store(view_.Shown->DrawingCounter.load(std::memory_order_relaxed));
  resting_.store(resting, std::memory_order_release);
}

void WindowBackend::EventLoop() {
  for (;;) {
    while (ServeRequest()) {
    }
    ApplyPointerVisibility();
    bool sdlStarted = false;
    {
      std::unique_lock lock(mutex_);
      if (programDone_) return;
      sdlStarted = sdlStarted_;
      if (!sdlStarted) {
        // Console phase: nothing to show, nothing to poll.
        changed_.wait(lock, [&] { return programDone_ || pending_.has_value(); });
        continue;
      }
    }
    WaitForEvents();
    PresentWhenDue();
  }
}

bool WindowBackend::ServeRequest() {
  Request request;
  {
    std::lock_guard lock(mutex_);
    if (!pending_) return false;
    request = std::move(*pending_);
    pending_.reset();
  }
  bool ok = true;
  std::string whyNot;
  if (request.Open)
    ok = DoOpen(*request.Open, whyNot);
  else
    DoClose();
  std::lock_guard lock(mutex_);
  replyOk_ = ok;
  replyWhyNot_ = whyNot;
  replySerial_ = requestSerial_;
  changed_.notify_all();
  return true;
}

void WindowBackend::ApplyPointerVisibility() {
  bool hide = false;
  {
    std::lock_guard lock(mutex_);
    hide = hidePointer_ && sdlStarted_;
  }
  if (hide && !pointerHidden_) {
    SDL_ShowCursor(SDL_DISABLE);
    pointerHidden_ = true;
  }
}

bool WindowBackend::DoOpen(const OpenRequest& request, std::string& whyNot) {
  if (!StartSdl(whyNot)) return false;
  if (!OpenView(view_, *request.Shown, request.Title, whyNot)) return false;
  SDL_StartTextInput();
  input_ = WindowInput{};
  nextFrame_ = SteadyClock::now();
  lastActivity_ = nextFrame_;
  Rest(false);
  frames_.Reset();
  shownScreen_.store(view_.Shown, std::memory_order_release);
  ApplyPointerVisibility();
  return true;
}

void WindowBackend::DoClose() {
  Rest(false);
  shownScreen_.store(nullptr, std::memory_order_release);
  CloseView(view_);
}

bool WindowBackend::StartSdl(std::string& whyNot) {
  {
    std::lock_guard lock(mutex_);
    if (sdlStarted_) return true;
  }
  // The program's own signal handling restores the terminal and ends with the signal's code;
  // SDL's would turn Ctrl+C into a window-close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!InitVideo(whyNot)) return false;
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::lock_guard lock(mutex_);
  wakeEvent_ = wakeEvent == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wakeEvent;
  sdlStarted_ = true;
  return true;
}

void WindowBackend::StopSdl() {
  {
    std::lock_guard lock(mutex_);
    if (!sdlStarted_) return;
    sdlStarted_ = false;
  }
  pointerHidden_ = false;
  SDL_Quit();
}

void WindowBackend::WaitForEvents() {
  int timeout = kIdleWaitMilliseconds;
  if (view_.Window != nullptr && resting_.load()) {
    timeout = kRestingWaitMilliseconds;
  } else if (view_.Window != nullptr) {
    const auto untilFrame = nextFrame_ - SteadyClock::now();
    timeout = untilFrame <= SteadyClock::duration::zero()
                  ? 0
                  : static_cast<int>(
                        std::chrono::ceil<std::chrono::milliseconds>(untilFrame).count());
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout) == 0) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // Input may well make the program draw: be ready for it at the full rate.
  lastActivity_ = SteadyClock::now();
  Rest(false);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    // Closing the window ends the program at once, as a finished run does.
    platform::ExitNow(0);
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        view_.NeedsPresent = true;
        break;
      default:
        break;
    }
  }
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
    view_.NeedsPresent = true;
  PassOnInput(input_, event, view_);
}

void WindowBackend::PresentWhenDue() {
  if (view_.Window == nullptr || view_.Shown == nullptr) return;
  const auto now = SteadyClock::now();
  if (now < nextFrame_) return;
  const auto& counter = view_.Shown->DrawingCounter;
  bool present = view_.NeedsPresent;
  std::uint64_t published = 0;
  if (frames_.Take(view_.Frame, published)) {
    view_.PresentedCounter = published;
    present = true;
  } else if (!HasFrame(view_) || (counter.load(std::memory_order_relaxed) !=
                                       view_.PresentedCounter &&
                                   frames_.Overdue(now))) {
    // NOTE: no poll has answered for a while (or there is no frame yet): show the drawing's
    // progress as it stands rather than nothing.
    CopyScreenIntoFrame(view_);
    present = true;
  }
  const bool drawn = counter.load(std::memory_order_relaxed) != view_.PresentedCounter;
  if (drawn) frames_.Ask(now);
  if (present) PresentView(view_);
  if (present || drawn) {
    lastActivity_ = now;
    Rest(false);
  } else if (!resting_.load() && now - lastActivity_ >= kRestAfter) {
    Rest(true);
  }
  nextFrame_ += view_.FrameInterval;
  if (nextFrame_ <= now) nextFrame_ = now + view_.FrameInterval;
}

}  // namespace

Display& WindowDisplay() {
  static WindowBackend window;
  return window;
}

}  // namespace platform::display
