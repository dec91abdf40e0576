// Key, text and mouse events of the window to the program's key queue and mouse state.
#include "platform/display/window/window_input.h"

#include <string>

#include "platform/input/input.h"

namespace platform::display {
namespace {

PointerLayout ProgramPointerLayout() {
  const input::PointerGeometrySetting geometry = input::PointerGeometry();
  return {geometry.Set, geometry.OriginX, geometry.OriginY, geometry.StepX, geometry.StepY};
}

void PushBytes(const std::string& bytes) {
  if (!bytes.empty()) input::PushKeys(bytes);
}

std::uint16_t ButtonBit(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

void ReportMouse(WindowInput& input, const WindowView& view) {
  if (view.Window == nullptr || !input.PositionKnown) return;
  const PixelPosition pixel = ScreenPixelAt(ShownRectInWindow(view), view.ScreenWidth,
                                            view.ScreenHeight, input.LastX, input.LastY);
  const Cell cell = CellAtPixel(pixel, view.ScreenWidth, view.ScreenHeight,
                                ProgramPointerLayout());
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

void PassOnInput(WindowInput& input, const SDL_Event& event, const WindowView& view) {
  switch (event.type) {
    case SDL_KEYDOWN:
      PushBytes(input.Keys.KeyDown(event.key.keysym.scancode, event.key.keysym.sym,
                                   event.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      PushBytes(input.Keys.Text(event.text.text));
      break;
    case SDL_MOUSEMOTION:
      input.Buttons = DriverButtons(event.motion.state);
      MouseAt(input, view, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.type == SDL_MOUSEBUTTONDOWN)
        input.Buttons |= ButtonBit(event.button.button);
      else
        input.Buttons &= static_cast<std::uint16_t>(~ButtonBit(event.button.button));
      MouseAt(input, view, event.button.x, event.button.y);
      break;
    case SDL_WINDOWEVENT:
      // A release outside the window is never seen: let go of the buttons with the focus.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.Buttons != 0) {
        input.Buttons = 0;
        ReportMouse(input, view);
      }
      break;
    default:
      break;
  }
}

}  // namespace platform::display
