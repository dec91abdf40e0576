// What a display backend does: the window (SDL2, the default) and the off-screen display
// (BGI_DISPLAY=headless) natively, the page's canvas in the web build, chosen once at start-up.
// Only the backends and the choice include this; the rest of the platform calls the display
// chosen through display_calls.h, and the graphics device draws into a Screen and knows nothing
// of any of them.
//
// NOTE: the program's thread owns its display, as small window libraries have it: every call
// below but Wake comes from that thread, at the program's polls, pauses and waits, and a
// backend presents the screen and takes its window's events there. Nothing else reads the
// screen's pixels.
#pragma once

#include <functional>
#include <string>

#include "platform/core/display_calls.h"
#include "platform/core/screen.h"

namespace platform::display {

// What a backend does; the off-screen display shows how little that is.
class Display {
 public:
  virtual ~Display() = default;

  // Shows this screen from now on, the text screen or the graphics screen, whichever is
  // current (the first call opens the window, titled with the program's name). False, with
  // the reason, when no display can be opened.
  virtual bool Show(Screen& screen, const std::string& title, std::string& whyNot) = 0;
  // Nothing is shown any more (the window closes).
  virtual void Close() = 0;
  // When the program has ended with text on the screen shown that the person has yet to read:
  // true when the display keeps showing it, retitled, until a key comes (the caller waits for
  // it); closing it meanwhile ends the process with `exitCode`. False when nobody could read
  // it there (the off-screen display).
  virtual bool KeepShowingAtEnd(const std::string& title, int exitCode) = 0;
  // The program has ended with this exit code: whatever is shown closes.
  virtual void End(int exitCode) = 0;

  // At every poll of the program (keys, mouse, clock): the screen presented when a frame is
  // due, the window's events taken. Cheap when neither is due.
  virtual void Poll() = 0;
  // Delay(ms): the screen on show meanwhile, its events taken.
  virtual void Pause(unsigned milliseconds) = 0;
  // The program waits for input: the screen presented as it stands, then sleep until
  // arrived() or the deadline (none: until input arrives), events taken meanwhile.
  virtual void WaitForInput(const std::function<bool()>& arrived, WaitDeadline deadline) = 0;
  // From any thread, after input arrived: a WaitForInput under way looks at arrived() again.
  virtual void Wake() = 0;

  virtual void HidePointer() = 0;
  // Whether the standard input's bytes are the keyboard (the off-screen display), rather than
  // a file the program may read while the keys come from the window and the terminal.
  virtual bool StandardInputIsKeys() const = 0;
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
// For tests: the title an off-screen display was last given.
std::string OffscreenShownTitle();
Display& WindowDisplay();  // in the web build: the page's canvas

}  // namespace platform::display
