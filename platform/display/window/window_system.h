// The window systems the window is shown through, behind one small interface: Xlib itself on X
// (window_system_x11.cpp) and SDL everywhere else (window_system_sdl.cpp). A system makes one
// window, gives its 32-bit pixels to draw in, sends rectangles of them, and turns its own
// events into WindowEvents; everything else of the window (frames, the cursor's blink, waits,
// the desktop's keys) is window.cpp's, written once for both.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::display {

// One event of the window, in SDL's key vocabulary (scan codes for the physical key, key codes
// for the layout's, KMOD_ modifiers) whichever system it came from.
struct WindowEvent {
  enum class Kind {
    None,
    KeyDown,
    Text,
    MouseMove,
    ButtonDown,
    ButtonUp,
    Exposed,       // the server lost the picture: send the pixels again
    Resized,       // the pixels are made anew: draw everything
    FocusGained,
    FocusLost,
    Close,         // the close button, or the desktop asking the program to end
  };
  Kind Type = Kind::None;
  std::uint32_t Milliseconds = 0;  // the system's own clock, for keys and their text
  // KeyDown
  SDL_Scancode Scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode Keycode = SDLK_UNKNOWN;
  std::uint16_t Modifiers = 0;
  bool Repeat = false;
  // Text: UTF-8
  char Text[32] = {};
  // The mouse: its window position, the button (1 left, 2 right, 4 middle: the driver's bits)
  // and, for moves, every button held.
  int X = 0;
  int Y = 0;
  std::uint16_t Button = 0;
  std::uint16_t Buttons = 0;
};

// The window's pixels to draw in: 32-bit, `Pitch` bytes a row, colours by the masks given.
struct WindowCanvas {
  std::uint8_t* Pixels = nullptr;
  int Pitch = 0;
  int Width = 0;
  int Height = 0;
  std::uint64_t Generation = 0;  // changes when the pixels are made anew (their old ones gone)
};

struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // The system's name in messages and tests ("x11", "sdl").
  virtual const char* Name() const = 0;
  // The desktop's usable area for the window's default size (0 x 0: unknown).
  virtual void UsableDesktop(int& width, int& height) = 0;
  // Makes the window, hidden, `width` x `height`, resizable down to the minimum; false with why.
  virtual bool Make(const std::string& title, int width, int height, int minimumWidth,
                    int minimumHeight, std::string& whyNot) = 0;
  virtual void Destroy() = 0;
  // Shows the window made hidden, waiting until it is on the screen; true when it appeared
  // with the canvas's whole picture, false when that is still to be sent.
  virtual bool Reveal() = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void ToggleFullScreen() = 0;
  virtual void HidePointer() = 0;
  // The time between the display's frames.
  virtual std::chrono::steady_clock::duration RefreshInterval() = 0;
  virtual void WindowSize(int& width, int& height) = 0;
  // The mouse's window position when it is over the window; false otherwise.
  virtual bool PointerInWindow(int& x, int& y) = 0;
  // The window's pixels at its size now; null Pixels when there are none.
  virtual WindowCanvas Canvas() = 0;
  // A colour as a pixel of the canvas.
  virtual std::uint32_t MapColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
  // Sends rectangles of the canvas (window coordinates) to the screen.
  virtual void Send(const PixelRect* rects, int count) = 0;
  // The next event, waiting at most `timeoutMilliseconds` for one (0: not at all; -1: no
  // limit); false when the wait ended without one (its time up, or a Wake).
  virtual bool NextEvent(WindowEvent& event, int timeoutMilliseconds) = 0;
  // Ends a NextEvent wait under way. Called from other threads; only after Make.
  virtual void Wake() = 0;
};

// Xlib's own window, when X can be used: $DISPLAY opens and SDL_VIDEODRIVER does not name
// another system. Null, with why, otherwise.
std::unique_ptr<WindowSystem> StartX11WindowSystem(const std::string& windowClass,
                                                   std::string& whyNot);
// SDL's window, on the first of its drivers that shows windows; null with why when none does.
std::unique_ptr<WindowSystem> StartSdlWindowSystem(const std::string& windowClass,
                                                   std::string& whyNot);

}  // namespace platform::display
