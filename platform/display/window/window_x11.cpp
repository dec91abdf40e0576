// Xlib's fatal error handlers, replaced by the program's stop.
#include "platform/display/window/window_x11.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/runtime.h"

namespace platform::display {
namespace {

std::atomic<bool> displayLost{false};

// NOTE: Xlib calls its handlers on whichever thread meets the failure, and its own handlers
// call exit(), which would destroy the graphics state under the program's thread. ExitNow ends
// the process without destroying anything. A second thread that meets a failure meanwhile
// waits for that end.
[[noreturn]] void StopForLostDisplay(const std::string& why) {
  if (displayLost.exchange(true)) {
    for (;;) pause();
  }
  ExitNow(1, "graphics: the display was lost: " + why);
}

int OnConnectionLost(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  StopForLostDisplay("the connection to the X server" +
                     (name != nullptr && *name != '\0' ? " " + std::string(name) : std::string()) +
                     " was closed");
}

int OnError(Display* display, XErrorEvent* error) {
  // NOTE: the program's thread wakes the event loop with an event sent to the window; one sent
  // just as the window closes finds it gone, which is harmless.
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  // The window destroyed from outside: every later request on it fails so.
  if (error->error_code == BadWindow || error->error_code == BadDrawable)
    StopForLostDisplay("the window was destroyed");
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  StopForLostDisplay("X error " + std::string(text) + " (request " +
                     std::to_string(error->request_code) + ")");
}

}  // namespace

void StopWhenXConnectionIsLost() {
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnError);
}

}  // namespace platform::display
