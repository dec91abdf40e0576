// Where the screen is shown. Backends behind one small interface, chosen once at start-up: the
// window (SDL2, the default) and the off-screen display (BGI_DISPLAY=headless) natively, the
// page's canvas in the web build. The graphics device draws into a Screen and knows nothing of
// any of them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/screen_frames.h"

namespace platform::display {

// The pixels of a screen (the graphics screen or the text screen): one byte per pixel, colour 0
// to 15, row by row. Only the thread that draws reads or writes them; other threads (the
// window's, a snapshot at a stop) see the whole frames it publishes through Frames.
struct Screen {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
  // Counts drawing operations; polls use it to tell a waiting program from a drawing one.
  std::atomic<std::uint64_t> DrawingCounter{0};
  FrameExchange Frames;
  // A text screen's blinking cursor: the top-left pixel of its underline packed as x | y << 16,
  // and its size, drawn in the text's colour when the blink shows it. The program's thread
  // moves it; a display reads it when it presents. A graphics screen has none.
  static constexpr std::uint32_t NoCursor = 0xFFFFFFFFu;
  std::atomic<std::uint32_t> Cursor{NoCursor};
  int CursorWidth = 0;
  int CursorHeight = 0;
  std::uint8_t CursorColor = 7;
};

class Display {
 public:
  virtual ~Display() = default;

  // Runs the program's whole life. The off-screen display calls it at once; the window runs it
  // on a thread of its own and keeps the main thread for its event loop. Returns its exit code.
  virtual int Run(const std::function<int()>& program) = 0;

  // From the program's thread. Shows this screen from now on: the text screen or the graphics
  // screen, whichever is current (the first call opens the window, titled with the program's
  // name). False, with the reason, when no display can be opened.
  virtual bool Show(Screen& screen, const std::string& title, std::string& whyNot) = 0;
  // From the program's thread: nothing is shown any more (the window closes).
  virtual void Close() = 0;
  // From the program's thread, when the program has ended with text on the screen shown that
  // the person has yet to read: true when the display keeps showing it, retitled, until a key
  // comes (the caller waits for it); closing it meanwhile ends the process with `exitCode`.
  // False when nobody could read it there (the off-screen display).
  virtual bool KeepShowingAtEnd(const std::string& title, int exitCode) = 0;
  // Whether the standard input's bytes are the keyboard (the off-screen display), rather than
  // a file the program may read while the keys come from the window and the terminal.
  virtual bool StandardInputIsKeys() const = 0;

  // From the program's thread, at every poll: answers a request for a frame of the screen.
  virtual void Poll() = 0;
  // From the program's thread: Delay(ms); the screen is on show meanwhile, and requests for a
  // frame are answered.
  virtual void Pause(unsigned milliseconds) = 0;
  // Whether the mouse is real (the off-screen display has none).
  virtual bool HasMouse() const = 0;
  virtual void HidePointer() = 0;

  // From the program's thread: sleeps on the input's condition, its lock held, until arrived()
  // or the deadline (none: until input arrives). Natively the display's thread and the input's
  // watcher wake the condition; a page has only one thread, so its display hands the thread to
  // the browser meanwhile, whose events bring the input.
  virtual void SleepUntilInput(std::condition_variable& changed,
                               std::unique_lock<std::mutex>& lock,
                               std::optional<std::chrono::steady_clock::time_point> deadline,
                               const std::function<bool()>& arrived) {
    if (deadline)
      changed.wait_until(lock, *deadline, arrived);
    else
      changed.wait(lock, arrived);
  }
  // Whether the program has a process's console: standard input to read, a terminal and stop
  // signals. A page has none of them.
  virtual bool HasProcessConsole() const { return true; }
};

// The display chosen by BGI_DISPLAY ("headless" for the off-screen one), made on first use.
Display& CurrentDisplay();
// For tests: use this display from now on (nullptr: back to the environment's choice).
void OverrideDisplay(Display* display);

Display& OffscreenDisplay();
// For tests: the off-screen display behaving as the window does towards the program: its keys
// from the key queue alone (the standard input is a file), the ended program's text kept on
// show until a key.
Display& WindowLikeOffscreenDisplay();
// For tests: the screen an off-screen display shows, and its title (the last one given).
const Screen* OffscreenShownScreen();
std::string OffscreenShownTitle();
Display& WindowDisplay();  // in the web build: the page's canvas

// Writes the screen as a PNG in the 16-colour palette, one image pixel per screen pixel.
bool WritePng(const Screen& screen, const std::string& path, std::string& whyNot);
// The 16 colours of the EGA/VGA palette as 0xRRGGBB.
extern const std::uint32_t Palette[16];

}  // namespace platform::display
