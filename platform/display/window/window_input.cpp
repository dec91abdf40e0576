// Key, text and mouse events of the window to the program's key queue and mouse state.
#include "platform/display/window/window_input.h"

#include <SDL2/SDL_mouse.h>

#include <string>

#include "platform/input/input.h"

namespace platform::display {
namespace {

// Turns window events into key bytes for the program's queue and a mouse state of buttons and text
// cell. PassOnInput sorts the events: keys and text go through the translator in WindowInput,
// while mouse events update the buttons and last position there and end in ReportMouse. That maps
// window position to screen pixel to cell and passes on only changes.
PointerLayout ProgramPointerLayout() {
  const input::PointerGeometrySetting geometry = input::PointerGeometry();
  return {geometry.Set, geometry.OriginX, geometry.OriginY, geometry.StepX, geometry.StepY};
}

void PushBytes(const std::string& bytes) {
  if (!bytes.empty()) input::PushKeys(bytes);
}

}  // namespace

void ReportMouse(WindowInput& input, const WindowView& view) {
  // Returning here records nothing, so a later call still reports the pending state.
  if (!view.Made || !input.PositionKnown) return;
  const PixelPosition pixel = ScreenPixelAt(ShownRectInWindow(view), view.ScreenWidth,
                                            view.ScreenHeight, input.LastX, input.LastY);
  const Cell cell = CellAtPixel(pixel, view.ScreenWidth, view.ScreenHeight,
                                ProgramPointerLayout());
  // Compared by cell, not pixel: a move within one cell with the same buttons sends nothing.
  if (input.Reported && input.ReportedButtons == input.Buttons &&
      input.ReportedCell.Column == cell.Column && input.ReportedCell.Row == cell.Row)
    return;
  input.Reported = true;
  input.ReportedButtons = input.Buttons;
  input.ReportedCell = cell;
  input::SetMouseState(input.Buttons, static_cast<std::int16_t>(cell.Column),
                       static_cast<std::int16_t>(cell.Row));
  input::NotifyInput();
}

// The bits can't be copied across, as SDL orders them left, middle, right: its right mask 4
// becomes 2 here, and its middle mask 2 becomes 4.
std::uint16_t DriverButtons(std::uint32_t sdlButtonMask) {
  std::uint16_t buttons = 0;
  if (sdlButtonMask & SDL_BUTTON_LMASK) buttons |= 1;
  if (sdlButtonMask & SDL_BUTTON_RMASK) buttons |= 2;
  if (sdlButtonMask & SDL_BUTTON_MMASK) buttons |= 4;
  return buttons;
}

void MouseAt(WindowInput& input, const WindowView& view, int x, int y) {
  input.LastX = x;
  input.LastY = y;
  input.PositionKnown = true;
  ReportMouse(input, view);
}

void PassOnInput(WindowInput& input, const WindowEvent& event, const WindowView& view) {
  using Kind = WindowEvent::Kind;
  switch (event.Type) {
    case Kind::KeyDown:
      PushBytes(input.Keys.KeyDown(event.Scancode, event.Keycode, event.Modifiers));
      break;
    case Kind::Text:
      PushBytes(input.Keys.Text(event.Text));
      break;
    case Kind::MouseMove:
      // A move replaces the whole button set, while a press or release changes only its own bits.
      input.Buttons = event.Buttons;
      MouseAt(input, view, event.X, event.Y);
      break;
    case Kind::ButtonDown:
      input.Buttons |= event.Button;
      MouseAt(input, view, event.X, event.Y);
      break;
    case Kind::ButtonUp:
      input.Buttons &= static_cast<std::uint16_t>(~event.Button);
      MouseAt(input, view, event.X, event.Y);
      break;
    case Kind::FocusLost:
      // A release outside the window is never seen: let go of the buttons with the focus.
      if (input.Buttons != 0) {
        input.Buttons = 0;
        // Uses the stored position, so the release is reported at the last known cell.
        ReportMouse(input, view);
      }
      break;
    default:
      break;
  }
}

}  // namespace platform::display
