// The window on X through Xlib alone (window_system_x11.cpp: the connection, the window and
// its pixels; window_system_x11_events.cpp: its events and the wait for them).
#pragma once

#include <bitset>
#include <deque>
#include <string>
#include <vector>

#include "platform/display/window/window_system.h"
#include "platform/display/window/xlib_library.h"
#include "platform/display/window/xlib_pixels.h"

namespace platform::display {

class X11WindowSystem final : public WindowSystem {
 public:
  ~X11WindowSystem() override;
  bool Start(const std::string& windowClass, std::string& whyNot);
  const char* Name() const override { return "x11"; }
  void UsableDesktop(int& width, int& height) override;
  bool Make(const std::string& title, int width, int height, int minimumWidth, int minimumHeight,
            std::string& whyNot) override;
  void Destroy() override;
  bool Reveal() override;
  void SetTitle(const std::string& utf8) override;
  void ToggleFullScreen() override;
  void HidePointer() override;
  std::chrono::steady_clock::duration RefreshInterval() override {
    // NOTE: the server's refresh rate is only to be had from the RandR extension's library;
    // 60 Hz is the rate of nearly every desktop.
    return std::chrono::nanoseconds(1'000'000'000 / 60);
  }
  void WindowSize(int& width, int& height) override {
    width = width_;
    height = height_;
  }
  bool PointerInWindow(int& x, int& y) override;
  WindowCanvas Canvas() override;
  std::uint32_t MapColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
    return (static_cast<std::uint32_t>(red) << redShift_) |
           (static_cast<std::uint32_t>(green) << greenShift_) |
           (static_cast<std::uint32_t>(blue) << blueShift_);
  }
  void Send(const PixelRect* rects, int count) override;
  bool NextEvent(WindowEvent& event, int timeoutMilliseconds) override;
  void Wake() override;

 private:
  Atom AtomNamed(const char* name) { return Xlib().XInternAtom(display_, name, False); }
  void Translate(XEvent& event);
  void TranslateKey(XKeyEvent& key, bool filtered);
  void ApplyPointer();
  void DropPictureBackground();
  // The items of a window's property of 32-bit items of the type asked (at most `most`);
  // none when it has no such property.
  std::vector<long> PropertyItems(Window window, Atom property, Atom type, long most);
  bool FullScreenNow();
  bool HasWindowManager();

  const XlibFunctions* x_ = nullptr;
  ::Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  int redShift_ = 16, greenShift_ = 8, blueShift_ = 0;
  std::string windowClass_;

  Window window_ = 0;
  GC gc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  XlibPixels pixels_;
  std::vector<PixelRect> sent_;  // a frame's rectangles cut to the window
  std::uint64_t generation_ = 0;
  XIM im_ = nullptr;
  XIC ic_ = nullptr;
  Cursor blankCursor_ = 0;
  bool pointerHidden_ = false;
  // Full screen without a window manager: the window is moved over the whole screen, and put
  // back where it was.
  bool coveringScreen_ = false;
  bool pictureAsBackground_ = false;  // the first picture is the background until shown
  int savedX_ = 0, savedY_ = 0, savedWidth_ = 0, savedHeight_ = 0;

  Atom wmProtocols_ = 0, wmDeleteWindow_ = 0, netWmName_ = 0, utf8String_ = 0, netWmState_ = 0,
       netWmStateFullScreen_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::deque<WindowEvent> pending_;
  // The last key the input method kept, and when it went down.
  unsigned keptKeycode_ = 0;
  Time keptTime_ = 0;
  std::bitset<256> keysDown_;  // for telling a held key's repeats from its first press
};

}  // namespace platform::display
