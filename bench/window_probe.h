// An X client of its own beside a program's window, for the display benchmark: it sees the
// window made, sends it keys as the keyboard does (XTest) and tells when the window's pixels
// change on the server (XDamage), that is when a frame has been presented.
#pragma once

#include <chrono>
#include <string>

namespace bench {

class WindowProbe {
 public:
  using Clock = std::chrono::steady_clock;

  WindowProbe();
  ~WindowProbe();
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;

  // Connects to $DISPLAY; false, with the reason, when there is no server or extension.
  bool Connect(std::string& whyNot);
  // From now on the next top-level window made is the one watched. Call before it is made.
  void WatchForNewWindow();
  // Waits for that window to be made and then first drawn into; the times each was seen.
  bool AwaitFirstFrame(std::chrono::milliseconds limit, Clock::time_point& made,
                       Clock::time_point& drawn);
  // Waits for that window to be made and then to show anything but black (the program's first
  // screen, not the black frame a window may show first); the times each was seen, and the
  // number of frames the window showed black before.
  bool AwaitFirstContent(std::chrono::milliseconds limit, Clock::time_point& made,
                         Clock::time_point& shown, int& blackFrames);
  // Forgets the changes seen so far, gives the window the keyboard focus, then sends a key
  // press and release; returns when they were sent.
  Clock::time_point SendKey(const char* keysymName);
  // Waits for the window's pixels to change; the time the change was seen.
  bool AwaitDrawing(std::chrono::milliseconds limit, Clock::time_point& drawn);

 private:
  void ForgetDrawing();
  bool AwaitMade(Clock::time_point deadline, Clock::time_point& made);
  bool ShowsAnythingButBlack();
  bool NextEvent(Clock::time_point deadline, int type, unsigned long& window);

  struct XState;
  XState* x_;
};

}  // namespace bench
