// The window display, owned by the program's thread: at the program's polls it takes the
// window's events and presents the screen at the display's refresh when it has changed; in
// pauses and waits it sleeps in SDL's own wait for events, woken by the window's events, by the
// cursor's next blink and by the input watcher's notice (an event pushed on SDL's queue). The
// window shows whichever screen the program shows (the text screen, with its blinking cursor,
// or the graphics screen). SDL starts only when the program first shows a screen, so
// console-only programs never touch it.
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/learner_folder.h"
#include "platform/display/sleeper.h"
#include "platform/display/window/sdl_library.h"
#include "platform/display/window/window_input.h"
#include "platform/display/window/window_picture.h"
#include "platform/display/window/window_view.h"
#include "platform/display/window/window_x11.h"
#include "platform/input/input.h"
#include "platform/input/speed.h"
#include "platform/runtime.h"

namespace platform::display {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A window made hidden is shown when the program first rests (its first screen is whole), or
// at a poll this long after it was made, with whatever the program has drawn by then.
constexpr auto kRevealWithin = std::chrono::milliseconds(8);
// Polls closer together than this take the window's events only once.
constexpr auto kEventsEvery = std::chrono::milliseconds(1);
// The text screen's cursor is shown and hidden in turn, 8 frames each at the VGA's 70 Hz.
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

// The windows' class, which the desktop matches with the program's entry (its StartupWMClass
// and its file name): "physics-suite-<program>". SDL's video reads it from the environment as it
// starts; a class set there already is kept.
void NameWindowClass() {
  const std::string windowClass = std::string("physics-suite-") + platform::ProgramName();
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
}

// F11 and Alt+Enter, the desktop's keys for full screen.
bool IsFullScreenKey(const SDL_Keysym& key) {
  const bool otherModifiers = (key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  if (key.sym == SDLK_F11) return !otherModifiers && (key.mod & KMOD_ALT) == 0;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0 &&
         !otherModifiers;
}

// Ctrl+Alt+Minus and Ctrl+Alt+Plus (or =), the machine's speed keys.
bool IsSpeedKey(const SDL_Keysym& key) {
  if ((key.mod & KMOD_CTRL) == 0 || (key.mod & KMOD_ALT) == 0) return false;
  return key.sym == SDLK_MINUS || key.sym == SDLK_KP_MINUS || key.sym == SDLK_EQUALS ||
         key.sym == SDLK_PLUS || key.sym == SDLK_KP_PLUS;
}

// Print Screen, the desktop's key for a picture of the screen.
bool IsPrintScreenKey(const SDL_Keysym& key) { return key.sym == SDLK_PRINTSCREEN; }

// How long the title tells where the picture went.
constexpr auto kPictureNote = std::chrono::seconds(4);

class WindowBackend final : public Display {
 public:
  bool Show(Screen& screen, const std::string& title, std::string& whyNot) override;
  void Close() override;
  bool KeepShowingAtEnd(const std::string& title, int exitCode) override;
  void End(int) override { Close(); }
  void Poll() override;
  void Pause(unsigned milliseconds) override;
  void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) override;
  void Wake() override;
  void HidePointer() override;
  bool StandardInputIsKeys() const override { return false; }

 private:
  bool StartSdl(std::string& whyNot);
  // Takes the events waiting, and presents a frame when one is due (`now` a frame or later
  // since the last, or at once when `now` is whole and the program is about to rest).
  void Serve(SteadyClock::time_point now, bool presentAtOnce);
  // Shows the window made hidden when it is time (`whole`: the program rests, its screen whole)
  // and presents it at once; true when it did.
  bool RevealWhenDue(SteadyClock::time_point now, bool whole);
  // Works out the mouse's place anew, for a window just shown under a mouse at rest.
  void MouseAtRest();
  // Presents the screen when it or the cursor's blink changed; true when it did.
  bool Present(SteadyClock::time_point now);
  // Sleeps in SDL's wait until an event, or at most `timeoutMilliseconds` (-1: no limit).
  void WaitForEvents(int timeoutMilliseconds);
  void HandleEvent(const SDL_Event& event);
  // How long a wait may last before the next frame is due (-1: until an event).
  int MillisecondsToNextFrame(SteadyClock::time_point now) const;
  // The cursor as the blink shows it now; NoCursor in its hidden half or on a graphics screen.
  std::uint32_t BlinkingCursor(SteadyClock::time_point now) const;
  // How long until the cursor's blink next changes what is shown; -1 without a blink.
  int MillisecondsToBlink(SteadyClock::time_point now) const;
  // Text written since the blink stood still starts it again.
  void RestartBlinkWhenTheCursorMoved(SteadyClock::time_point now);
  bool HasWindow() const { return view_.Window != nullptr && view_.Shown != nullptr; }
  // The title given, with the machine's speed when it is not full; or, for a moment, where
  // Print Screen's picture went.
  void ShowTitle();
  void SaveShownPicture();

  bool sdlStarted_ = false;
  Uint32 wakeEvent_ = 0;
  // Set while the program's thread sleeps in SDL's wait: a watcher's Wake then pushes an event.
  // NOTE: SDL's queue is safe to push to from any thread once SDL has started, and SDL is never
  // stopped, so a Wake that read the flag set may always push.
  std::atomic<bool> sleepingInSdl_{false};
  // The wait when no window is open (SDL's own wait polls every millisecond without one).
  Sleeper sleeper_;
  // The exit code of closing the window: 0 while the program runs, the program's own once it
  // has ended and the window still shows its text.
  int closeExitCode_ = 0;
  bool pointerHidden_ = false;
  std::string title_;
  std::string note_;  // shown in the title instead until noteUntil_
  SteadyClock::time_point noteUntil_;
  // When the last key kept from the program (a speed or full-screen key) went down, in SDL's
  // milliseconds; 0: none is waiting for its text.
  Uint32 keptKeyAt_ = 0;
  static constexpr Uint32 kKeptKeyText = 50;
  unsigned pointerGeometry_ = 0;  // the pointer geometry the mouse's cell was last worked out by

  WindowView view_;
  WindowInput input_;
  SteadyClock::time_point lastEvents_;
  SteadyClock::time_point nextFrame_;
  std::vector<RowSpan> changedRows_;
  std::vector<RowSpan> cursorRows_;
  SteadyClock::time_point blinkStart_;
  std::uint32_t blinkCursorPlace_ = Screen::NoCursor;  // where the blink last started
  // NOTE: the cursor blinks only while the window has the keyboard's focus, and stands still
  // otherwise, so a window left waiting in the background costs nothing for its blink.
  bool focused_ = true;
};

bool WindowBackend::Show(Screen& screen, const std::string& title, std::string& whyNot) {
  if (!StartSdl(whyNot)) return false;
  const bool opening = view_.Window == nullptr;
  if (!OpenView(view_, screen, title, whyNot)) return false;
  title_ = title;
  ShowTitle();
  if (opening) {
    SDL_StartTextInput();
    input_ = WindowInput{};
  }
  MouseAtRest();
  if (pointerHidden_) SDL_ShowCursor(SDL_DISABLE);
  const auto now = SteadyClock::now();
  nextFrame_ = now + view_.FrameInterval;
  blinkStart_ = now;
  lastEvents_ = now;
  return true;
}

void WindowBackend::Close() { CloseView(view_); }

void WindowBackend::MouseAtRest() {
  // NOTE: a window opened under the mouse hears of it only when it moves.
  if (view_.Visible) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() == view_.Window) MouseAt(input_, view_, x, y);
  }
  // The cell under a mouse at rest, by the rule of the screen now shown.
  ReportMouse(input_, view_);
}

bool WindowBackend::RevealWhenDue(SteadyClock::time_point now, bool whole) {
  if (view_.Visible || view_.Window == nullptr) return false;
  if (!whole && now - view_.MadeAt < kRevealWithin) return false;
  RevealView(view_);
  // NOTE: the first frame before the events that showing the window brought: they can wait a
  // moment, the learner's first look at the screen should not.
  Present(SteadyClock::now());
  SDL_Event event;
  while (HasWindow() && SDL_PollEvent(&event)) HandleEvent(event);
  MouseAtRest();
  return true;
}

bool WindowBackend::KeepShowingAtEnd(const std::string& title, int exitCode) {
  if (!HasWindow()) return false;
  closeExitCode_ = exitCode;
  title_ = title;
  ShowTitle();
  Serve(SteadyClock::now(), true);
  return true;
}

void WindowBackend::ShowTitle() {
  if (view_.Window == nullptr) return;
  const std::string speed = input::SpeedText();
  std::string shown = speed.empty() ? title_ : title_ + " (" + speed + ")";
  if (!note_.empty()) shown = note_;
  SDL_SetWindowTitle(view_.Window, shown.c_str());
}

void WindowBackend::SaveShownPicture() {
  if (!HasWindow()) return;
  std::string name, whyNot;
  const std::string folder = core::LearnerFolder();
  if (SavePicture(*view_.Shown, folder, ProgramName(), std::time(nullptr), name, whyNot))
    note_ = "Picture saved: " + folder + "/" + name;
  else
    note_ = "No picture saved: " + whyNot;
  noteUntil_ = SteadyClock::now() + kPictureNote;
  ShowTitle();
}

void WindowBackend::HidePointer() {
  pointerHidden_ = true;
  if (sdlStarted_) SDL_ShowCursor(SDL_DISABLE);
}

void WindowBackend::Poll() {
  if (!HasWindow()) return;
  if (input::PointerGeometrySerial() != pointerGeometry_) [[unlikely]] {
    pointerGeometry_ = input::PointerGeometrySerial();
    ReportMouse(input_, view_);
  }
  // NOTE: a frame that falls due is presented at the next serving, at most kEventsEvery late;
  // a screen that stands still costs a poll no more than a look at the clock.
  const auto now = SteadyClock::now();
  if (now - lastEvents_ < kEventsEvery) return;
  Serve(now, false);
}

void WindowBackend::Pause(unsigned milliseconds) {
  const auto end = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
  if (!HasWindow()) {
    std::this_thread::sleep_until(end);
    return;
  }
  // NOTE: the screen is whole while the program pauses; a frame already due shows it now.
  RevealWhenDue(SteadyClock::now(), true);
  Serve(SteadyClock::now(), false);
  for (;;) {
    const auto now = SteadyClock::now();
    if (now >= end) return;
    int wait = MillisecondsUntil(end, now);
    const int frame = MillisecondsToNextFrame(now);
    if (frame >= 0) wait = std::min(wait, frame);
    WaitForEvents(wait);
    Serve(SteadyClock::now(), false);
  }
}

void WindowBackend::WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) {
  if (!HasWindow()) {
    sleeper_.Sleep(arrived, deadline);
    return;
  }
  Serve(SteadyClock::now(), true);
  for (;;) {
    // NOTE: the flag is set before arrived() is looked at, and a watcher moves the input on
    // before it looks at the flag: one of the two sees the other.
    sleepingInSdl_.store(true, std::memory_order_seq_cst);
    const auto now = SteadyClock::now();
    if (arrived() || (deadline && now >= *deadline)) break;
    int wait = deadline ? MillisecondsUntil(*deadline, now) : -1;
    const int frame = MillisecondsToNextFrame(now);
    if (frame >= 0) wait = wait < 0 ? frame : std::min(wait, frame);
    WaitForEvents(wait);
    sleepingInSdl_.store(false, std::memory_order_relaxed);
    Serve(SteadyClock::now(), true);
  }
  sleepingInSdl_.store(false, std::memory_order_relaxed);
}

void WindowBackend::Wake() {
  sleeper_.Wake();
  if (!sleepingInSdl_.load(std::memory_order_seq_cst)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

bool WindowBackend::StartSdl(std::string& whyNot) {
  if (sdlStarted_) return true;
  if (!LoadSdl(whyNot)) return false;
  // The program's own signal handling restores the terminal and ends with the signal's code;
  // SDL's would turn Ctrl+C into a window-close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  NameWindowClass();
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
  wakeEvent_ = wakeEvent == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wakeEvent;
  sdlStarted_ = true;
  return true;
}

void WindowBackend::Serve(SteadyClock::time_point now, bool presentAtOnce) {
  SDL_Event event;
  while (HasWindow() && SDL_PollEvent(&event)) HandleEvent(event);
  lastEvents_ = now;
  if (!HasWindow()) return;
  if (!note_.empty() && now >= noteUntil_) {
    note_.clear();
    ShowTitle();
  }
  if (!view_.Visible) {
    RevealWhenDue(now, presentAtOnce);
    return;
  }
  if (presentAtOnce || now >= nextFrame_) Present(now);
}

bool WindowBackend::Present(SteadyClock::time_point now) {
  RestartBlinkWhenTheCursorMoved(now);
  // NOTE: the cursor is lifted off the frame on show while the screen's rows are compared with
  // it, so that they are compared with the screen as the program drew it.
  const std::uint32_t cursorBefore = view_.CursorDrawn;
  cursorRows_.clear();
  LiftCursor(view_, cursorRows_);
  const bool taken = TakeChangedRows(view_, changedRows_);
  const std::uint32_t cursor = BlinkingCursor(now);
  PlaceCursor(view_, cursor, cursorRows_);
  const bool presented =
      taken || view_.NeedsPresent || view_.SendWhole || cursor != cursorBefore;
  if (presented) {
    changedRows_.insert(changedRows_.end(), cursorRows_.begin(), cursorRows_.end());
    PresentView(view_, changedRows_);
    nextFrame_ = now + view_.FrameInterval;
  }
  return presented;
}

int WindowBackend::MillisecondsToNextFrame(SteadyClock::time_point now) const {
  if (!HasWindow()) return -1;
  const bool drawn = view_.Shown->DrawingCounter != view_.Presented.Counter ||
                     view_.NeedsPresent || view_.SendWhole;
  const int frame = drawn ? MillisecondsUntil(nextFrame_, now) : MillisecondsToBlink(now);
  // NOTE: a wait ends when the title's note is due to go.
  if (note_.empty()) return frame;
  const int note = MillisecondsUntil(noteUntil_, now);
  return frame < 0 ? note : std::min(frame, note);
}

void WindowBackend::WaitForEvents(int timeoutMilliseconds) {
  SDL_Event event;
  const int got = timeoutMilliseconds < 0 ? SDL_WaitEvent(&event)
                                          : SDL_WaitEventTimeout(&event, timeoutMilliseconds);
  if (got == 0) return;
  HandleEvent(event);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && IsSpeedKey(event.key.keysym)) {
    // The machine's speed, never the program's key: one notch slower or faster.
    if (event.key.keysym.sym == SDLK_MINUS || event.key.keysym.sym == SDLK_KP_MINUS)
      input::SlowDown();
    else
      input::SpeedUp();
    ShowTitle();
    keptKeyAt_ = event.key.timestamp;
    return;
  }
  // NOTE: the text a kept key may still bring ("-" of Ctrl+Alt+Minus) is kept from the
  // program too.
  if (event.type == SDL_TEXTINPUT && keptKeyAt_ != 0 &&
      event.text.timestamp - keptKeyAt_ <= kKeptKeyText) {
    keptKeyAt_ = 0;
    return;
  }
  if (event.type == SDL_KEYDOWN && IsPrintScreenKey(event.key.keysym)) {
    // The desktop's key, never the program's: the screen shown, as a picture.
    if (event.key.repeat == 0) SaveShownPicture();
    keptKeyAt_ = event.key.timestamp;
    return;
  }
  if (event.type == SDL_KEYDOWN && IsFullScreenKey(event.key.keysym)) {
    // The desktop's key, never the program's: the window between full screen and a window.
    const bool full = (SDL_GetWindowFlags(view_.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                      SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(view_.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    view_.NeedsPresent = true;
    keptKeyAt_ = event.key.timestamp;
    return;
  }
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    // Closing the window ends the program at once, as a finished run does.
    platform::ExitNow(closeExitCode_);
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        // NOTE: the window's pixels still hold the picture; only the server lost it.
        view_.SendWhole = true;
        nextFrame_ = SteadyClock::now();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        view_.NeedsPresent = true;
        nextFrame_ = SteadyClock::now();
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
  const std::uint32_t cursor = view_.Shown->Cursor;
  if (cursor == Screen::NoCursor || !focused_) return cursor;
  if (now - blinkStart_ >= kBlinkFor) return cursor;
  const bool hiddenHalf = ((now - blinkStart_) / kCursorBlink) % 2 == 1;
  return hiddenHalf ? Screen::NoCursor : cursor;
}

void WindowBackend::RestartBlinkWhenTheCursorMoved(SteadyClock::time_point now) {
  if (view_.Shown == nullptr) return;
  const std::uint32_t place = view_.Shown->Cursor;
  if (place == blinkCursorPlace_) return;
  blinkCursorPlace_ = place;
  if (now - blinkStart_ >= kBlinkFor) blinkStart_ = now;
}

int WindowBackend::MillisecondsToBlink(SteadyClock::time_point now) const {
  if (view_.Shown == nullptr || !focused_ || view_.Shown->Cursor == Screen::NoCursor) return -1;
  if (now - blinkStart_ >= kBlinkFor) return -1;
  const auto intoBlink = (now - blinkStart_) % kCursorBlink;
  return static_cast<int>(
      std::chrono::ceil<std::chrono::milliseconds>(kCursorBlink - intoBlink).count());
}

}  // namespace

// NOTE: never destroyed: the input watcher may still wake it as the process ends.
Display& WindowDisplay() {
  static WindowBackend* window = new WindowBackend;
  return *window;
}

}  // namespace platform::display
