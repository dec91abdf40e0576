// Inside the graphics device: its state, the pixel plotting shared by the primitives and the
// text, the registered driver and font data, and the bitmap font made at build time.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/core/screen.h"
#include "platform/core/stop.h"

namespace platform::graphics {

// Rows top to bottom, bit 7 the leftmost pixel; generated from a console font.
extern const std::uint8_t BitmapFont[256][8];

struct GraphicsState {
  display::Screen Screen;
  bool Open = false;
  // For a stop taken on another thread (a signal, the window closed): whether a screen is
  // open, and the thread that draws on it, the only one that may read its pixels.
  std::atomic<bool> OpenForSnapshot{false};
  std::atomic<std::thread::id> Drawer{};
  bool Closed = false;  // CloseGraph ran since the last InitGraph
  std::int16_t Mode = 0;
  std::uint8_t Color = 15;
  std::uint16_t FillPattern = 1;
  std::uint8_t FillColor = 15;
  std::int16_t WriteMode = 0;
  std::uint16_t Font = 0;
  std::uint16_t CharSize = 1;
  std::int16_t X = 0;  // the current position
  std::int16_t Y = 0;
  std::int16_t LastResult = 0;
};
// NOTE: inline, with its state made at the first call as before: every drawing operation asks
// for it several times, and a call into another file each time was a tenth of terrain's drawing.
inline GraphicsState& Graphics() {
  static GraphicsState state;
  return state;
}

// Stops the program with the library's message for drawing with no screen open.
[[noreturn]] void StopForNoScreen();
// The state of an open screen; stops the program with the library's message when none is open.
// NOTE: an operation that reads several settings takes the state once: each fetch of it tests
// whether it is made yet.
inline GraphicsState& OpenState() {
  GraphicsState& g = Graphics();
  if (!g.Open) StopForNoScreen();
  return g;
}
// The open screen; stops the program with the library's message when none is open.
inline display::Screen& OpenScreen() { return OpenState().Screen; }
// Called by every drawing operation once it has drawn (inline: it follows every line).
inline void CountDrawing(GraphicsState& g) {
  ++g.Screen.DrawingCounter;
  ++display::DrawingOperations;
  core::ExitIfRequested();
}
inline void CountDrawing() { CountDrawing(Graphics()); }
void SetGraphResult(std::int16_t code);
// The screen colour of a colour number: 0 to 15 as they are, higher numbers folded onto 1..15.
inline std::uint8_t DeviceColor(std::uint16_t color) {
  if (color <= 15) return static_cast<std::uint8_t>(color);
  return static_cast<std::uint8_t>((color - 1) % 15 + 1);
}

// Writes the screen as a PNG in the 16-colour palette, one image pixel per screen pixel (the
// snapshot); a page has none, and saves its screen with its own button.
bool WritePng(const display::Screen& screen, const std::string& path, std::string& whyNot);

// Clipped pixel and line plotting on the open screen (no counting, no checks).
inline void Plot(display::Screen& screen, int x, int y, std::uint8_t color) {
  if (x >= 0 && y >= 0 && x < screen.Width && y < screen.Height)
    screen.Pixels[static_cast<std::size_t>(y) * screen.Width + x] = color;
}
// Bresenham's line, both end points set; xorMode combines with the pixels instead of copying.
void PlotLine(display::Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t color,
              bool xorMode = false);

// ---- Driver and font images (registration.cpp) --------------------------------------------------
// The driver's payload: the registered image when there is one, else the built-in one;
// nullptr for a driver number no image has.
const std::uint8_t* DriverPayload(int driverNumber);
// Width and height of a mode in a driver payload; false when the driver has no such mode.
bool DriverMode(const std::uint8_t* payload, int mode, int& width, int& height);
// The payload of stroked font 1 to 4: registered or built-in.
const std::uint8_t* StrokeFontPayload(int font);
// The file names GraphErrorMsg shows for grInvalidDriver and grInvalidFont.
std::string& FailedDriverName();
std::string& FailedFontName();
void ResetRegistrations();

}  // namespace platform::graphics
