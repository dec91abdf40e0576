// The display benchmark's X client: XTest to send keys, XDamage to see frames arrive.
#include "bench/window_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

namespace bench {

// Keeps the Xlib types out of the header, which only forward-declares this struct. Watched and
// Changes stay 0 until AwaitMade has seen a window, so sending keys and waiting for drawing come
// after that.
struct WindowProbe::XState {
  Display* Connection = nullptr;
  int DamageEventBase = 0;
  Window Watched = 0;
  Damage Changes = 0;
};

WindowProbe::WindowProbe() : x_(new XState) {}

WindowProbe::~WindowProbe() {
  // NOTE: the damage record goes with the window or with the connection, whichever ends first.
  if (x_->Connection != nullptr) XCloseDisplay(x_->Connection);
  delete x_;
}

bool WindowProbe::Connect(std::string& whyNot) {
  // The connection is kept even when an extension turns out to be missing; the destructor closes
  // it.
  x_->Connection = XOpenDisplay(nullptr);
  if (x_->Connection == nullptr) {
    whyNot = "cannot open the X display";
    return false;
  }
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  int eventBase = 0;
  // The server assigns extension event numbers at run time, so damage events are recognised as
  // DamageEventBase + XDamageNotify. The other numbers returned here and below are not used.
  if (!XDamageQueryExtension(x_->Connection, &x_->DamageEventBase, &errorBase)) {
    whyNot = "the X server has no DAMAGE extension";
    return false;
  }
  if (!XTestQueryExtension(x_->Connection, &eventBase, &errorBase, &major, &minor)) {
    whyNot = "the X server has no XTEST extension";
    return false;
  }
  return true;
}

void WindowProbe::WatchForNewWindow() {
  // Selecting this mask on the root window makes the server report each child window created under
  // it. The XSync returns only once the server has taken the selection, so a program started
  // afterwards cannot make its window unnoticed.
  XSelectInput(x_->Connection, DefaultRootWindow(x_->Connection), SubstructureNotifyMask);
  XSync(x_->Connection, False);
}

// The next event of the type (for the watched window when it is known), before the deadline.
bool WindowProbe::NextEvent(Clock::time_point deadline, int type, unsigned long& window) {
  Display* connection = x_->Connection;
  for (;;) {
    while (XPending(connection) > 0) {
      XEvent event;
      XNextEvent(connection, &event);
      // Events of other types are dropped for good, so waits must follow the order in which the
      // events are expected.
      if (event.type != type) continue;
      if (type == CreateNotify) {
        // NOTE: small and override-redirect windows are helpers (input methods, menus).
        if (event.xcreatewindow.override_redirect || event.xcreatewindow.width < 320) continue;
        window = event.xcreatewindow.window;
        return true;
      }
      window = reinterpret_cast<XDamageNotifyEvent&>(event).drawable;
      if (window == x_->Watched) return true;
    }
    // The deadline is looked at only when the queue is empty: an event that has already arrived is
    // still returned after it.
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    // XNextEvent would block without a limit, so the wait is on the connection's socket. The time
    // left is rounded up: 0.4 ms cut to 0 would make this loop spin. Whatever ends the poll, the
    // loop checks the queue and the time again.
    pollfd descriptor{ConnectionNumber(connection), POLLIN, 0};
    poll(&descriptor, 1,
         static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
}

bool WindowProbe::AwaitMade(Clock::time_point deadline, Clock::time_point& made) {
  unsigned long window = 0;
  if (!NextEvent(deadline, CreateNotify, window)) return false;
  made = Clock::now();
  x_->Watched = window;
  // With XDamageReportNonEmpty an event comes only when the damage goes from empty to non-empty.
  // Until XDamageSubtract empties it, further drawing is not reported.
  x_->Changes = XDamageCreate(x_->Connection, window, XDamageReportNonEmpty);
  XSelectInput(x_->Connection, DefaultRootWindow(x_->Connection), NoEventMask);
  XFlush(x_->Connection);
  return true;
}

bool WindowProbe::AwaitFirstFrame(std::chrono::milliseconds limit, Clock::time_point& made,
                                  Clock::time_point& drawn) {
  // One deadline covers both waits: with a limit of 1000 ms and a window made after 300 ms, 700 ms
  // remain for the first drawing.
  const auto deadline = Clock::now() + limit;
  unsigned long window = 0;
  if (!AwaitMade(deadline, made)) return false;
  if (!NextEvent(deadline, x_->DamageEventBase + XDamageNotify, window)) return false;
  drawn = Clock::now();
  return true;
}

// Whether any pixel of the watched window is lit; reading a window not yet mapped fails and
// counts as black.
bool WindowProbe::ShowsAnythingButBlack() {
  Display* connection = x_->Connection;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(connection, x_->Watched, &attributes) ||
      attributes.map_state != IsViewable)
    return false;
  // Xlib's default handler ends the process on an error, and the window may vanish between the
  // check above and the read. The handler is process-wide, so the former one is put back, after
  // XSync has brought in any error still under way.
  const auto ignore = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XImage* image = XGetImage(connection, x_->Watched, 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  XSync(connection, False);
  XSetErrorHandler(ignore);
  if (image == nullptr) return false;
  // The mask drops the top byte, which may be set without any colour: 0xFF000000 counts as black.
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y)
    for (int x = 0; x < image->width && !lit; ++x)
      lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

bool WindowProbe::AwaitFirstContent(std::chrono::milliseconds limit, Clock::time_point& made,
                                    Clock::time_point& shown, int& blackFrames) {
  const auto deadline = Clock::now() + limit;
  blackFrames = 0;
  if (!AwaitMade(deadline, made)) return false;
  unsigned long window = 0;
  for (;;) {
    if (!NextEvent(deadline, x_->DamageEventBase + XDamageNotify, window)) return false;
    shown = Clock::now();
    // NOTE: the damage is taken away before the pixels are read, so that a frame presented
    // while they are read is reported again.
    XDamageSubtract(x_->Connection, x_->Changes, None, None);
    if (ShowsAnythingButBlack()) return true;
    ++blackFrames;
  }
}

void WindowProbe::ForgetDrawing() {
  // Emptying the damage lets the next drawing raise an event again. XSync then brings in the
  // events already under way, and the loop discards everything queued, whatever its type.
  XDamageSubtract(x_->Connection, x_->Changes, None, None);
  XSync(x_->Connection, False);
  while (XPending(x_->Connection) > 0) {
    XEvent event;
    XNextEvent(x_->Connection, &event);
  }
}

WindowProbe::Clock::time_point WindowProbe::SendKey(const char* keysymName) {
  ForgetDrawing();
  XSetInputFocus(x_->Connection, x_->Watched, RevertToPointerRoot, CurrentTime);
  const KeyCode code = XKeysymToKeycode(x_->Connection, XStringToKeysym(keysymName));
  // The focus change is finished before the clock is read, so its cost is not measured. The time
  // is taken before the key goes out, so the program cannot react earlier than it.
  XSync(x_->Connection, False);
  const auto sent = Clock::now();
  XTestFakeKeyEvent(x_->Connection, code, True, CurrentTime);
  XTestFakeKeyEvent(x_->Connection, code, False, CurrentTime);
  XFlush(x_->Connection);
  return sent;
}

// Takes one change for each SendKey: the damage is not emptied here, so a second call without
// ForgetDrawing in between could wait in vain.
bool WindowProbe::AwaitDrawing(std::chrono::milliseconds limit, Clock::time_point& drawn) {
  unsigned long window = 0;
  if (!NextEvent(Clock::now() + limit, x_->DamageEventBase + XDamageNotify, window)) return false;
  drawn = Clock::now();
  return true;
}

}  // namespace bench
