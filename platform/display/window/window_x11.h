// The window's X connection lost (the X server gone, or the connection closed from outside as
// xkill and `xdotool windowkill` do) or its window destroyed from outside: a stop of the
// program, not Xlib's exit under its threads.
#pragma once

namespace platform::display {

// From then on a lost X connection, or an X error that leaves the window unusable, ends the
// program with exit code 1 and one line saying the display was lost, after the exit hooks
// (terminal restored, snapshot written). Call once the X video driver is running.
void StopWhenXConnectionIsLost();

}  // namespace platform::display
