// The window display, owned by the program's thread: at the program's polls it takes the
// window's events and presents the screen at the display's refresh when it has changed; in
// pauses and waits it sleeps in the window system's own wait for events, woken by the window's
// events, by the cursor's next blink and by the input watcher's notice. The window shows
// whichever screen the program shows (the text screen, with its blinking cursor, or the
// graphics screen). The window system (Xlib on X, SDL elsewhere) starts only when the program
// first shows a screen, so console-only programs never load one.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/learner_folder.h"
#include "platform/display/sleeper.h"
#include "platform/display/window/window_input.h"
#include "platform/display/window/window_picture.h"
#include "platform/display/window/window_system.h"
#include "platform/display/window/window_view.h"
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

// F11 and Alt+Enter, the desktop's keys for full screen.
bool IsFullScreenKey(const WindowEvent& key) {
  const bool otherModifiers = (key.Modifiers & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) != 0;
  if (key.Keycode == SDLK_F11) return !otherModifiers && (key.Modifiers & KMOD_ALT) == 0;
  return (key.Keycode == SDLK_RETURN || key.Keycode == SDLK_KP_ENTER) &&
         (key.Modifiers & KMOD_ALT) != 0 && !otherModifiers;
}

// Ctrl+Alt+Minus and Ctrl+Alt+Plus (or =), the machine's speed keys.
bool IsSpeedKey(const WindowEvent& key) {
  if ((key.Modifiers & KMOD_CTRL) == 0 || (key.Modifiers & KMOD_ALT) == 0) return false;
  return key.Keycode == SDLK_MINUS || key.Keycode == SDLK_KP_MINUS ||
         key.Keycode == SDLK_EQUALS || key.Keycode == SDLK_PLUS || key.Keycode == SDLK_KP_PLUS;
}

bool IsSlowerKey(const WindowEvent& key) {
  return key.Keycode == SDLK_MINUS || key.Keycode == SDLK_KP_MINUS;
}

// Print Screen, the desktop's key for a picture of the screen.
bool IsPrintScreenKey(const WindowEvent& key) { return key.Keycode == SDLK_PRINTSCREEN; }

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
  // Starts the window system: Xlib's own on X, else SDL's.
  bool StartSystem(std::string& whyNot);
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
  // Sleeps in the system's wait until an event, or at most `timeoutMilliseconds` (-1: no
  // limit).
  void WaitForEvents(int timeoutMilliseconds);
  // Takes every event waiting.
  void TakeEvents();
  void HandleEvent(const WindowEvent& event);
  // How long a wait may last before the next frame is due (-1: until an event).
  int MillisecondsToNextFrame(SteadyClock::time_point now) const;
  // The cursor as the blink shows it now; NoCursor in its hidden half or on a graphics screen.
  std::uint32_t BlinkingCursor(SteadyClock::time_point now) const;
  // How long until the cursor's blink next changes what is shown; -1 without a blink.
  int MillisecondsToBlink(SteadyClock::time_point now) const;
  // Text written since the blink stood still starts it again.
  void RestartBlinkWhenTheCursorMoved(SteadyClock::time_point now);
  bool HasWindow() const { return view_.Made && view_.Shown != nullptr; }
  // The title given, with the machine's speed when it is not full; or, for a moment, where
  // Print Screen's picture went.
  void ShowTitle();
  void SaveShownPicture();

  std::unique_ptr<WindowSystem> system_;
  // Set while the program's thread sleeps in the system's wait: a watcher's Wake then wakes it.
  // NOTE: set only once the window is made, and the system is never stopped, so a Wake that
  // read the flag set may always wake it.
  std::atomic<bool> sleepingInSystem_{false};
  // The wait when no window is open (SDL's own wait polls every millisecond without one).
  Sleeper sleeper_;
  // The exit code of closing the window: 0 while the program runs, the program's own once it
  // has ended and the window still shows its text.
  int closeExitCode_ = 0;
  bool pointerHidden_ = false;
  std::string title_;
  std::string note_;  // shown in the title instead until noteUntil_
  SteadyClock::time_point noteUntil_;
  // When the last key kept from the program (a speed or full-screen key) went down, in the
  // system's milliseconds; 0: none is waiting for its text.
  std::uint32_t keptKeyAt_ = 0;
  static constexpr std::uint32_t kKeptKeyText = 50;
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
  if (!StartSystem(whyNot)) return false;
  const bool opening = !view_.Made;
  if (!OpenView(view_, *system_, screen, title, whyNot)) return false;
  title_ = title;
  ShowTitle();
  if (opening) input_ = WindowInput{};
  MouseAtRest();
  if (pointerHidden_) system_->HidePointer();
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
    if (system_->PointerInWindow(x, y)) MouseAt(input_, view_, x, y);
  }
  // The cell under a mouse at rest, by the rule of the screen now shown.
  ReportMouse(input_, view_);
}

bool WindowBackend::RevealWhenDue(SteadyClock::time_point now, bool whole) {
  if (view_.Visible || !view_.Made) return false;
  if (!whole && now - view_.MadeAt < kRevealWithin) return false;
  // The screen as it stands drawn into the hidden window's pixels first, so that the window
  // appears with it (the X window shows them as it is mapped).
  Present(now);
  RevealView(view_);
  // NOTE: the first frame before the events that showing the window brought: they can wait a
  // moment, the learner's first look at the screen should not.
  Present(SteadyClock::now());
  TakeEvents();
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
  if (!view_.Made) return;
  const std::string speed = input::SpeedText();
  std::string shown = speed.empty() ? title_ : title_ + " (" + speed + ")";
  if (!note_.empty()) shown = note_;
  system_->SetTitle(shown);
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
  if (view_.Made) system_->HidePointer();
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
    sleepingInSystem_.store(true, std::memory_order_seq_cst);
    const auto now = SteadyClock::now();
    if (arrived() || (deadline && now >= *deadline)) break;
    int wait = deadline ? MillisecondsUntil(*deadline, now) : -1;
    const int frame = MillisecondsToNextFrame(now);
    if (frame >= 0) wait = wait < 0 ? frame : std::min(wait, frame);
    WaitForEvents(wait);
    sleepingInSystem_.store(false, std::memory_order_relaxed);
    Serve(SteadyClock::now(), true);
  }
  sleepingInSystem_.store(false, std::memory_order_relaxed);
}

void WindowBackend::Wake() {
  sleeper_.Wake();
  if (!sleepingInSystem_.load(std::memory_order_seq_cst)) return;
  system_->Wake();
}

bool WindowBackend::StartSystem(std::string& whyNot) {
  if (system_ != nullptr) return true;
  // The windows' class, which the desktop matches with the program's entry (its
  // StartupWMClass and its file name).
  const std::string windowClass = std::string("physics-suite-") + platform::ProgramName();
  std::string whyNotX;
  std::unique_ptr<WindowSystem> system = StartX11WindowSystem(windowClass, whyNotX);
  if (system == nullptr) system = StartSdlWindowSystem(windowClass, whyNot);
  if (system == nullptr) return false;
  system_ = std::move(system);
  return true;
}

void WindowBackend::TakeEvents() {
  WindowEvent event;
  while (HasWindow() && system_->NextEvent(event, 0)) HandleEvent(event);
}

void WindowBackend::Serve(SteadyClock::time_point now, bool presentAtOnce) {
  TakeEvents();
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
  WindowEvent event;
  if (system_->NextEvent(event, timeoutMilliseconds)) HandleEvent(event);
}

void WindowBackend::HandleEvent(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  if (event.Type == Kind::KeyDown && IsSpeedKey(event)) {
    // The machine's speed, never the program's key: one notch slower or faster.
    if (IsSlowerKey(event))
      input::SlowDown();
    else
      input::SpeedUp();
    ShowTitle();
    keptKeyAt_ = event.Milliseconds;
    return;
  }
  // NOTE: the text a kept key may still bring ("-" of Ctrl+Alt+Minus) is kept from the
  // program too.
  if (event.Type == Kind::Text && keptKeyAt_ != 0 &&
      event.Milliseconds - keptKeyAt_ <= kKeptKeyText) {
    keptKeyAt_ = 0;
    return;
  }
  if (event.Type == Kind::KeyDown && IsPrintScreenKey(event)) {
    // The desktop's key, never the program's: the screen shown, as a picture.
    if (!event.Repeat) SaveShownPicture();
    keptKeyAt_ = event.Milliseconds;
    return;
  }
  if (event.Type == Kind::KeyDown && IsFullScreenKey(event)) {
    // The desktop's key, never the program's: the window between full screen and a window.
    system_->ToggleFullScreen();
    view_.NeedsPresent = true;
    keptKeyAt_ = event.Milliseconds;
    return;
  }
  switch (event.Type) {
    case Kind::Close:
      // Closing the window ends the program at once, as a finished run does.
      platform::ExitNow(closeExitCode_);
    case Kind::Exposed:
      // NOTE: the window's pixels still hold the picture; only the server lost it.
      view_.SendWhole = true;
      nextFrame_ = SteadyClock::now();
      break;
    case Kind::Resized:
      view_.NeedsPresent = true;
      nextFrame_ = SteadyClock::now();
      break;
    case Kind::FocusGained:
      focused_ = true;
      blinkStart_ = SteadyClock::now();
      break;
    case Kind::FocusLost:
      focused_ = false;
      break;
    case Kind::KeyDown:
    case Kind::Text:
    case Kind::ButtonDown:
      blinkStart_ = SteadyClock::now();
      break;
    default:
      break;
  }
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
