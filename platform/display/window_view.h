// The SDL window that shows the screen: made, presented and destroyed on the main thread.
// The screen is shown at 4:3 with crisp, even pixels: enlarged by whole numbers (nearest
// pixel) into a texture a little larger than the shown size, then shrunk smoothly to it.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/window_layout.h"

namespace platform::display {

struct WindowView {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Source = nullptr;    // the screen, one texel per pixel
  SDL_Texture* Enlarged = nullptr;  // the screen enlarged by EnlargedBy, nearest pixel
  Size EnlargedBy;
  const Screen* Shown = nullptr;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  // The pixels presented: a frame the program published, or the screen copied as it stood.
  std::vector<std::uint8_t> Frame;
  std::uint64_t PresentedCounter = 0;  // the drawing counter Frame was taken at
  bool NeedsPresent = true;  // exposed, resized or newly opened
  std::chrono::steady_clock::duration FrameInterval = std::chrono::milliseconds(16);
};

// Makes the window (or, when it is open, retitles it and shows this screen instead).
bool OpenView(WindowView& view, const Screen& screen, const std::string& title,
              std::string& whyNot);
void CloseView(WindowView& view);
// Whether Frame holds a whole screen.
bool HasFrame(const WindowView& view);
// Copies the screen into Frame as it stands, while the program may be drawing on.
void CopyScreenIntoFrame(WindowView& view);
// Uploads Frame and presents it.
void PresentView(WindowView& view);
// The rectangle the screen fills, in window coordinates (those of the mouse events).
Rect ShownRectInWindow(const WindowView& view);

}  // namespace platform::display
