// The window that shows the screen, through its window system (window_system.h): made,
// presented and destroyed on the program's thread.
// The screen is shown at 4:3 in the largest such rectangle the window holds, black bars
// around it, drawn in software straight into the window's own pixels (window_scaler.h), and
// only the rectangles that changed since the last frame are drawn and sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/display/window/window_layout.h"
#include "platform/display/window/window_system.h"
#include "platform/display/window/window_scaler.h"

namespace platform::display {

// A changed rectangle of the screen: rows First to Last, columns Left to Right (the whole width
// unless narrower).
struct RowSpan {
  int First = 0;
  int Last = 0;
  int Left = 0;
  int Right = 1 << 20;
};

// A copy of the screen as presented: its pixels, size and the drawing counter it was taken at.
struct Frame {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
  std::uint64_t Counter = 0;
};

struct WindowView {
  WindowSystem* System = nullptr;  // the system the window is made in
  bool Made = false;
  const Screen* Shown = nullptr;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  Frame Presented;           // the frame on show, with the text cursor drawn in
  // Where the text cursor is drawn into Presented (Screen's packing; NoCursor: nowhere), and
  // the frame's own pixels under it.
  std::uint32_t CursorDrawn = Screen::NoCursor;
  std::vector<std::uint8_t> UnderCursor;
  bool NeedsPresent = true;  // the whole window is to be drawn anew: resized, newly opened
  // The whole window is to be sent as it is drawn: exposed, or drawn while hidden.
  bool SendWhole = false;
  // NOTE: a window is made hidden and shown once the program's first screen is drawn (or a
  // moment has passed), so that its first exposure shows that screen rather than black.
  bool Visible = false;
  std::chrono::steady_clock::time_point MadeAt;
  std::chrono::steady_clock::duration FrameInterval = std::chrono::milliseconds(16);
  ScreenScaler Scaler;
  std::uint64_t CanvasGeneration = 0;  // the window's pixels as last drawn into
  std::vector<PixelRect> Rects;        // the rectangles of a frame, kept for their room
};

// Makes the window in `system` (or, when it is open, retitles it and shows this screen
// instead) and shows the screen as it stands.
bool OpenView(WindowView& view, WindowSystem& system, const Screen& screen,
              const std::string& title, std::string& whyNot);
void CloseView(WindowView& view);
// Shows the window made hidden, waiting until it is on the screen; its whole picture is then to
// be presented, unless the window appeared with it.
void RevealView(WindowView& view);
// Brings Presented up to date with the shown screen, listing the rectangles that differed in
// `changed` (the whole screen when the size changed); false when nothing did.
bool TakeChangedRows(WindowView& view, std::vector<RowSpan>& changed);
// Draws and sends the rectangles of Presented listed in `changed`, or the whole window when it
// needs it; a hidden window's pixels are drawn, to be sent when it is shown.
void PresentView(WindowView& view, const std::vector<RowSpan>& changed);
// The text cursor out of Presented again, its rows added to `changed`.
void LiftCursor(WindowView& view, std::vector<RowSpan>& changed);
// The text cursor drawn into Presented at `cursor` (Screen's packing; NoCursor: not drawn),
// its rows added to `changed`.
void PlaceCursor(WindowView& view, std::uint32_t cursor, std::vector<RowSpan>& changed);
// The rectangle the screen fills, in window coordinates (those of the mouse events).
Rect ShownRectInWindow(const WindowView& view);

}  // namespace platform::display
