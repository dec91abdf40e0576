// The window display: the program runs on a thread of its own and draws into the screen
// without ever waiting; the main thread runs SDL's event loop and presents the screen at the
// display's refresh when it has changed, as the program published it at a poll (screen_frames.h).
// With nothing changing the main thread sleeps until an event, the next drawing or the text
// cursor's next blink. The window shows whichever screen the program shows (the text screen,
// with its blinking cursor, or the graphics screen). SDL starts only when the program first
// shows a screen, so console-only programs never touch it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/window_input.h"
#include "platform/display/window_view.h"
#include "platform/display/window_x11.h"
#include "platform/input/input.h"
#include "platform/runtime.h"

namespace platform::display {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A pause this long is worth a frame of its own: the program will not poll again for a while.
constexpr unsigned kPausePublishesFrom = 10;
// Waits of the event loop: until an event comes.
constexpr int kUntilAnEvent = -1;
// The text screen's cursor is shown and hidden in turn, 8 frames each at the VGA's 70 Hz.
// NOTE: the blink is the window's own: the program's thread is never woken for it.
constexpr auto kCursorBlink = std::chrono::microseconds(114286);
// The blink goes on for about 10 s after the last key, click or move of the cursor, then the
// cursor stands shown, as in a desktop terminal, so a window left waiting sleeps. A whole
// number of shown-and-hidden cycles, so that the blink ends on a shown half.
constexpr auto kBlinkFor = 88 * kCursorBlink;

int MillisecondsUntil(SteadyClock::time_point when, SteadyClock::time_point now) {
  if (when <= now) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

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
  bool Show(Screen& screen, const std::string& title, std::string& whyNot) override;
  void Close() override;
  bool KeepShowingAtEnd(const std::string& title, int exitCode) override;
  bool StandardInputIsKeys() const override { return false; }
  void Poll() override {
    if (Screen* screen = shownScreen_.load(std::memory_order_acquire))
      screen->Frames.AtPoll(*screen);
  }
  void Pause(unsigned milliseconds) override {
    if (Screen* screen = shownScreen_.load(std::memory_order_acquire))
      screen->Frames.Pause(*screen, std::chrono::milliseconds(milliseconds),
                           milliseconds >= kPausePublishesFrom);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  bool HasMouse() const override { return true; }
  void HidePointer() override;

 private:
  struct Request {
    enum class Kind { Show, Close, Retitle };
    Kind What = Kind::Close;
    Screen* Shown = nullptr;  // Show
    std::string Title;        // Show, Retitle
  };

  // Both from the program's thread: hand a request to the main thread and wait for its reply.
  bool Ask(Request request, std::string& whyNot);
  void Wake();  // with mutex_ held
  // From the program's thread, through the screen's frames: a frame is waiting, or the screen
  // is drawn on while the main thread rests.
  static void WakeMainThread(void* self);

  void EventLoop();
  bool ServeRequest();  // false when none was waiting
  void ApplyPointerVisibility();
  bool DoShow(const Request& request, std::string& whyNot);
  bool DoRetitle(const std::string& title);
  void DoClose();
  bool StartSdl(std::string& whyNot);
  // At the program's end: SDL's state forgotten, as if it had been stopped.
  void ForgetSdl();
  // Presents a new frame when one is due; returns how long the loop may wait for events.
  int Refresh();
  void WaitForEvents(int timeoutMilliseconds);
  void HandleEvent(const SDL_Event& event);
  // The cursor as the blink shows it now; NoCursor in its hidden half or on a graphics screen.
  std::uint32_t BlinkingCursor(SteadyClock::time_point now) const;
  // How long until the cursor's blink next changes what is shown; -1 without a blink.
  int MillisecondsToBlink(SteadyClock::time_point now) const;
  // Text written since the blink stood still starts it again.
  void RestartBlinkWhenTheCursorMoved(SteadyClock::time_point now);
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // Shared between the threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool programDone_ = false;
  bool sdlStarted_ = false;
  bool hidePointer_ = false;
  std::optional<Request> pending_;
  unsigned long requestSerial_ = 0;
  unsigned long replySerial_ = 0;
  bool replyOk_ = false;
  std::string replyWhyNot_;
  std::mutex askMutex_;  // one request at a time
  std::thread::id mainThread_;
  // Read by the program's thread without the mutex.
  std::atomic<Uint32> wakeEvent_{0};
  std::atomic<Screen*> shownScreen_{nullptr};
  // The exit code of closing the window: 0 while the program runs, the program's own once it
  // has ended and the window still shows its text.
  std::atomic<int> closeExitCode_{0};

  // The main thread's own.
  WindowView view_;
  WindowInput input_;
  bool pointerHidden_ = false;
  SteadyClock::time_point nextFrame_;
  std::vector<RowSpan> changedRows_;
  std::vector<RowSpan> cursorRows_;
  SteadyClock::time_point blinkStart_;
  std::uint32_t blinkCursorPlace_ = Screen::NoCursor;  // where the blink last started
  // NOTE: the cursor blinks only while the window has the keyboard's focus, and stands still
  // otherwise, so a window left waiting in the background costs nothing for its blink.
  bool focused_ = true;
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
  // NOTE: SDL is left running for the process's end to close: SDL_Quit puts Xlib's own error
  // handler back and then reads SDL's second X connection, where the failure of a wake-up
  // sent to the window just as it closed may wait, and Xlib's handler would end the process
  // with exit code 1 over that harmless failure.
  ForgetSdl();
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    mainThread_ = {};
  }
  if (failure) std::rethrow_exception(failure);
  return exitCode;
}

bool WindowBackend::Show(Screen& screen, const std::string& title, std::string& whyNot) {
  Request request{Request::Kind::Show, &screen, title};
  if (OnMainThread()) return DoShow(request, whyNot);
  return Ask(std::move(request), whyNot);
}

bool WindowBackend::KeepShowingAtEnd(const std::string& title, int exitCode) {
  if (shownScreen_.load(std::memory_order_acquire) == nullptr) return false;
  closeExitCode_.store(exitCode);
  std::string ignored;
  if (OnMainThread()) return DoRetitle(title);
  return Ask(Request{Request::Kind::Retitle, nullptr, title}, ignored);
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
    if (request.What != Request::Kind::Close)
      whyNot = "the window display runs only under its own event loop";
    return request.What == Request::Kind::Close;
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
  if (sdlStarted_) WakeMainThread(this);
}

void WindowBackend::WakeMainThread(void* self) {
  SDL_Event event{};
  event.type = static_cast<WindowBackend*>(self)->wakeEvent_.load(std::memory_order_acquire);
  SDL_PushEvent(&event);
}

void WindowBackend::EventLoop() {
  for (;;) {
    while (ServeRequest()) {
    }
    ApplyPointerVisibility();
    {
      std::unique_lock lock(mutex_);
      if (programDone_) return;
      if (!sdlStarted_ || view_.Window == nullptr) {
        // No window (before the first, or after the screen closed): nothing to show, nothing
        // to poll; requests come through the condition variable.
        // NOTE: SDL's own wait for events polls every millisecond when no window is shown.
        changed_.wait(lock, [&] { return programDone_ || pending_.has_value(); });
        continue;
      }
    }
    WaitForEvents(Refresh());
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
  switch (request.What) {
    case Request::Kind::Show:
      ok = DoShow(request, whyNot);
      break;
    case Request::Kind::Retitle:
      ok = DoRetitle(request.Title);
      break;
    case Request::Kind::Close:
      DoClose();
      break;
  }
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

bool WindowBackend::DoShow(const Request& request, std::string& whyNot) {
  if (!StartSdl(whyNot)) return false;
  if (Screen* before = shownScreen_.exchange(nullptr)) before->Frames.SetWaker(nullptr, nullptr);
  request.Shown->Frames.Reset();
  const bool opening = view_.Window == nullptr;
  if (!OpenView(view_, *request.Shown, request.Title, whyNot)) return false;
  if (opening) {
    SDL_StartTextInput();
    input_ = WindowInput{};
  }
  nextFrame_ = SteadyClock::now() + view_.FrameInterval;
  blinkStart_ = SteadyClock::now();
  request.Shown->Frames.SetWaker(&WindowBackend::WakeMainThread, this);
  shownScreen_.store(request.Shown, std::memory_order_release);
  ApplyPointerVisibility();
  return true;
}

bool WindowBackend::DoRetitle(const std::string& title) {
  if (view_.Window == nullptr) return false;
  SDL_SetWindowTitle(view_.Window, title.c_str());
  return true;
}

void WindowBackend::DoClose() {
  if (Screen* shown = shownScreen_.exchange(nullptr)) shown->Frames.SetWaker(nullptr, nullptr);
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
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string(driver) == "x11") {
    // NOTE: on X the window's pixels are sent straight to the server (shared memory where it
    // can); SDL would otherwise draw them through OpenGL, in software where there is no GPU,
    // which costs far more than the copy itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    StopWhenXConnectionIsLost();
  }
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  wakeEvent_.store(wakeEvent == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT)
                                                        : wakeEvent,
                   std::memory_order_release);
  std::lock_guard lock(mutex_);
  sdlStarted_ = true;
  return true;
}

void WindowBackend::ForgetSdl() {
  std::lock_guard lock(mutex_);
  sdlStarted_ = false;
  pointerHidden_ = false;
}

int WindowBackend::Refresh() {
  if (view_.Window == nullptr || view_.Shown == nullptr) return kUntilAnEvent;
  Screen& screen = *shownScreen_.load(std::memory_order_acquire);
  FrameExchange& frames = screen.Frames;
  const auto now = SteadyClock::now();
  const int blink = MillisecondsToBlink(now);
  // The wait until the next event, or until the cursor's blink is due, whichever comes first.
  const auto orBlink = [blink](int wait) {
    if (blink < 0) return wait;
    return wait < 0 ? blink : std::min(wait, blink);
  };
  if (now < nextFrame_) return orBlink(MillisecondsUntil(nextFrame_, now));
  RestartBlinkWhenTheCursorMoved(now);
  // NOTE: the cursor is lifted off the frame on show while a newer frame is taken, so that the
  // rows are compared with the frame as it was published.
  const std::uint32_t cursorBefore = view_.CursorDrawn;
  cursorRows_.clear();
  LiftCursor(view_, cursorRows_);
  const bool taken = frames.TakeNewer(view_.Presented, changedRows_);
  const std::uint32_t cursor = BlinkingCursor(now);
  PlaceCursor(view_, cursor, cursorRows_);
  const bool presented = taken || view_.NeedsPresent || cursor != cursorBefore;
  if (presented) {
    changedRows_.insert(changedRows_.end(), cursorRows_.begin(), cursorRows_.end());
    PresentView(view_, changedRows_);
    nextFrame_ = now + view_.FrameInterval;
  }
  const bool drawn =
      screen.DrawingCounter.load(std::memory_order_acquire) != view_.Presented.Counter;
  if (drawn) {
    // The next frame is asked for at the next refresh, so that it is as fresh as can be.
    if (presented) return MillisecondsUntil(nextFrame_, now);
    // NOTE: a program waiting for input sleeps; the nudge makes it poll, which answers.
    if (frames.Ask(now)) input::NotifyInput();
    const auto hurryAt = frames.HurryAt();
    if (!hurryAt) return 0;  // answered already
    if (now < *hurryAt) return MillisecondsUntil(*hurryAt, now);
    // No poll for a while: the program's drawing operations answer now; the frame they
    // publish wakes the loop.
    frames.Hurry();
    return orBlink(kUntilAnEvent);
  }
  // Nothing new to show: sleep until an event, the program draws again, or the blink is due.
  return frames.Rest(screen, view_.Presented.Counter) ? orBlink(kUntilAnEvent) : 0;
}

void WindowBackend::WaitForEvents(int timeoutMilliseconds) {
  SDL_Event event;
  const int got = timeoutMilliseconds < 0 ? SDL_WaitEvent(&event)
                                          : SDL_WaitEventTimeout(&event, timeoutMilliseconds);
  if (got == 0) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    // Closing the window ends the program at once, as a finished run does.
    platform::ExitNow(closeExitCode_.load());
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        view_.NeedsPresent = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        blinkStart_ = SteadyClock::now();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        break;
      default:
        break;
    }
  }
  if (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT ||
      event.type == SDL_MOUSEBUTTONDOWN)
    blinkStart_ = SteadyClock::now();
  PassOnInput(input_, event, view_);
}

std::uint32_t WindowBackend::BlinkingCursor(SteadyClock::time_point now) const {
  if (view_.Shown == nullptr) return Screen::NoCursor;
  const std::uint32_t cursor = view_.Shown->Cursor.load(std::memory_order_relaxed);
  if (cursor == Screen::NoCursor || !focused_) return cursor;
  if (now - blinkStart_ >= kBlinkFor) return cursor;
  const bool hiddenHalf = ((now - blinkStart_) / kCursorBlink) % 2 == 1;
  return hiddenHalf ? Screen::NoCursor : cursor;
}

void WindowBackend::RestartBlinkWhenTheCursorMoved(SteadyClock::time_point now) {
  if (view_.Shown == nullptr) return;
  const std::uint32_t place = view_.Shown->Cursor.load(std::memory_order_relaxed);
  if (place == blinkCursorPlace_) return;
  blinkCursorPlace_ = place;
  if (now - blinkStart_ >= kBlinkFor) blinkStart_ = now;
}

int WindowBackend::MillisecondsToBlink(SteadyClock::time_point now) const {
  if (view_.Shown == nullptr || !focused_ ||
      view_.Shown->Cursor.load(std::memory_order_relaxed) == Screen::NoCursor)
    return -1;
  if (now - blinkStart_ >= kBlinkFor) return -1;
  const auto intoBlink = (now - blinkStart_) % kCursorBlink;
  return static_cast<int>(
      std::chrono::ceil<std::chrono::milliseconds>(kCursorBlink - intoBlink).count());
}

}  // namespace

Display& WindowDisplay() {
  static WindowBackend window;
  return window;
}

}  // namespace platform::display
