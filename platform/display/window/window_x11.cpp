// Xlib's fatal error handlers, replaced by the program's stop.
// NOTE: Xlib is found in the process (the window on X, or SDL's X driver, has loaded it), not
// linked: a program that never opens a window loads no X library.
#include "platform/display/window/window_x11.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/runtime.h"

namespace platform::display {
namespace {

std::atomic<bool> displayLost{false};
decltype(&XGetErrorText) getErrorText = nullptr;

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
  if (getErrorText != nullptr) getErrorText(display, error->error_code, text, sizeof text);
  StopForLostDisplay("X error " + std::string(text) + " (request " +
                     std::to_string(error->request_code) + ")");
}

}  // namespace

void StopWhenXConnectionIsLost() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return;
  const auto setIOErrorHandler =
      reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  const auto setErrorHandler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  getErrorText = reinterpret_cast<decltype(&XGetErrorText)>(dlsym(xlib, "XGetErrorText"));
  if (setIOErrorHandler != nullptr) setIOErrorHandler(OnConnectionLost);
  if (setErrorHandler != nullptr) setErrorHandler(OnError);
}

}  // namespace platform::display
