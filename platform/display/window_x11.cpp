// Xlib's fatal I/O error handler, replaced by the program's stop.
#include "platform/display/window_x11.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/runtime.h"

namespace platform::display {
namespace {

std::atomic<bool> connectionLost{false};

// NOTE: Xlib calls this on whichever thread finds the connection broken, and the process must
// not go on inside Xlib after it returns. Xlib's own handler calls exit(), which would destroy
// the graphics state under the program's thread; ExitNow ends the process without destroying
// anything. A second thread that finds the connection broken waits for that end.
int OnConnectionLost(Display* display) {
  if (connectionLost.exchange(true)) {
    for (;;) pause();
  }
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  ExitNow(1, "graphics: the display was lost: the connection to the X server" +
                 (name != nullptr && *name != '\0' ? " " + std::string(name) : std::string()) +
                 " was closed");
}

}  // namespace

void StopWhenXConnectionIsLost() { XSetIOErrorHandler(OnConnectionLost); }

}  // namespace platform::display
