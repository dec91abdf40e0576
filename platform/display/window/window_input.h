// The window's keyboard and mouse events passed on to the program's key queue and mouse state,
// on the main thread, as a keyboard interrupt and a mouse driver's callback would.
#pragma once

#include <cstdint>

#include "platform/display/window/key_mapping.h"
#include "platform/display/window/window_system.h"
#include "platform/display/window/window_view.h"

namespace platform::display {

struct WindowInput {
  KeyTranslator Keys;
  std::uint16_t Buttons = 0;  // the driver's bits: 1 left, 2 right, 4 middle
  int LastX = 0;              // the mouse's last window position
  int LastY = 0;
  bool PositionKnown = false;  // LastX and LastY hold a position the window was told of
  bool Reported = false;
  std::uint16_t ReportedButtons = 0;
  Cell ReportedCell;
};

// SDL's button mask as the mouse driver's bits: 1 left, 2 right, 4 middle.
std::uint16_t DriverButtons(std::uint32_t sdlButtonMask);

// Tells the program of the cell under the mouse's last position, when it or the buttons differ
// from what it was told last: after a move, and after the screen shown or the program's pointer
// geometry changed under a mouse at rest.
void ReportMouse(WindowInput& input, const WindowView& view);

// The mouse is at (x, y) of the window: its cell reported.
void MouseAt(WindowInput& input, const WindowView& view, int x, int y);

// Passes on a key, text or mouse event; other events are left alone.
void PassOnInput(WindowInput& input, const WindowEvent& event, const WindowView& view);

}  // namespace platform::display
