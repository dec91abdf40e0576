// The SDL window and the presentation of the screen in its own pixels.
#include "platform/display/window/window_view.h"

#include <algorithm>
#include <cstring>

namespace platform::display {
namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

Size ChooseWindowSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) return DefaultWindowSize(usable.w, usable.h);
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return DefaultWindowSize(mode.w, mode.h);
  return DefaultWindowSize(0, 0);
}

std::chrono::steady_clock::duration RefreshInterval(SDL_Window* window) {
  SDL_DisplayMode mode;
  int rate = 60;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
    rate = mode.refresh_rate;
  rate = std::clamp(rate, 30, 240);
  return std::chrono::nanoseconds(1'000'000'000 / rate);
}

void FreeStaging(WindowView& view) {
  if (view.Staging != nullptr) SDL_FreeSurface(view.Staging);
  view.Staging = nullptr;
}

// Where the picture is drawn: the window's pixels when they are 32-bit, else a 32-bit copy
// of the window's size that is blitted (converted) into them.
SDL_Surface* CanvasFor(WindowView& view, SDL_Surface* window) {
  if (window->format->BytesPerPixel == 4) {
    FreeStaging(view);
    return window;
  }
  if (view.Staging == nullptr || view.Staging->w != window->w || view.Staging->h != window->h) {
    FreeStaging(view);
    view.Staging =
        SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_XRGB8888);
  }
  return view.Staging;
}

// The screen rectangles listed, as rectangles of the window.
std::vector<SDL_Rect> ShownRects(const ScreenScaler& scaler, const Rect& shown,
                                 const std::vector<RowSpan>& changed) {
  std::vector<SDL_Rect> rects;
  for (const RowSpan& span : changed) {
    int first = 0, last = -1, left = 0, right = -1;
    scaler.ShownRowsOf(span.First, span.Last, first, last);
    scaler.ShownColumnsOf(span.Left, span.Right, left, right);
    if (last < first || right < left) continue;
    rects.push_back({shown.X + left, shown.Y + first, right - left + 1, last - first + 1});
  }
  return rects;
}

}  // namespace

bool OpenView(WindowView& view, const Screen& screen, const std::string& title,
              std::string& whyNot) {
  view.Shown = &screen;
  view.ScreenWidth = screen.Width;
  view.ScreenHeight = screen.Height;
  view.Presented.Width = screen.Width;
  view.Presented.Height = screen.Height;
  view.Presented.Pixels = screen.Pixels;
  view.Presented.Counter = screen.DrawingCounter;
  view.CursorDrawn = Screen::NoCursor;
  view.NeedsPresent = true;
  if (view.Window != nullptr) {
    SDL_SetWindowTitle(view.Window, title.c_str());
  } else {
    const Size size = ChooseWindowSize();
    // NOTE: placed where the window manager places it, so that a second program does not open
    // exactly over the first.
    view.Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   size.Width, size.Height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       SDL_WINDOW_HIDDEN);
    if (view.Window == nullptr) {
      whyNot = SDL_GetError();
      view = WindowView{};
      return false;
    }
    view.MadeAt = std::chrono::steady_clock::now();
    view.Visible = false;
    SDL_SetWindowMinimumSize(view.Window, kMinimumWidth, kMinimumHeight);
    view.FrameInterval = RefreshInterval(view.Window);
    if (SDL_GetWindowSurface(view.Window) == nullptr) {
      whyNot = SDL_GetError();
      CloseView(view);
      return false;
    }
  }
  // The new screen at once: on show, or drawn into a hidden window's pixels for its first
  // exposure (so that the memory it is drawn in is ready by then).
  PresentView(view, {});
  return true;
}

void RevealView(WindowView& view) {
  if (view.Window == nullptr || view.Visible) return;
  SDL_ShowWindow(view.Window);
  view.Visible = true;
  view.SendWhole = true;
}

void CloseView(WindowView& view) {
  FreeStaging(view);
  if (view.Window != nullptr) SDL_DestroyWindow(view.Window);
  view = WindowView{};
}

bool TakeChangedRows(WindowView& view, std::vector<RowSpan>& changed) {
  changed.clear();
  const Screen& screen = *view.Shown;
  Frame& frame = view.Presented;
  if (frame.Counter == screen.DrawingCounter) return false;
  frame.Counter = screen.DrawingCounter;
  if (frame.Width != screen.Width || frame.Height != screen.Height ||
      frame.Pixels.size() != screen.Pixels.size()) {
    frame.Width = screen.Width;
    frame.Height = screen.Height;
    frame.Pixels = screen.Pixels;
    if (frame.Height > 0) changed.push_back({0, frame.Height - 1, 0, frame.Width - 1});
    return true;
  }
  // Each row is compared in pieces of kPiece pixels; a run of changed pieces in a row goes on a
  // rectangle of the same columns that ended on the row above, or starts one.
  // NOTE: a few bodies or a cursor change a few pixels of a frame; sending whole rows for them
  // would scale and send a hundred times more pixels than changed.
  constexpr int kPiece = 32;
  const int width = frame.Width;
  std::size_t open = 0;  // the rectangles from here on ended on the row above or on this one
  for (int row = 0; row < frame.Height; ++row) {
    std::uint8_t* to = frame.Pixels.data() + static_cast<std::size_t>(row) * width;
    const std::uint8_t* from = screen.Pixels.data() + static_cast<std::size_t>(row) * width;
    if (std::memcmp(to, from, width) == 0) continue;
    const std::size_t openBefore = changed.size();
    for (int left = 0; left < width;) {
      const int length = std::min(kPiece, width - left);
      if (std::memcmp(to + left, from + left, length) == 0) {
        left += length;
        continue;
      }
      int right = left + length;  // one past the run's end
      while (right < width) {
        const int next = std::min(kPiece, width - right);
        if (std::memcmp(to + right, from + right, next) == 0) break;
        right += next;
      }
      std::memcpy(to + left, from + left, right - left);
      bool extended = false;
      for (std::size_t i = open; i < openBefore; ++i) {
        RowSpan& span = changed[i];
        if (span.Last == row - 1 && span.Left == left && span.Right == right - 1) {
          span.Last = row;
          extended = true;
          break;
        }
      }
      if (!extended) changed.push_back({row, row, left, right - 1});
      left = right;
    }
    // Rectangles that did not go on to this row are closed: moved before the open ones.
    std::size_t kept = open;
    for (std::size_t i = open; i < changed.size(); ++i)
      if (changed[i].Last != row) std::swap(changed[kept++], changed[i]);
    open = kept;
  }
  return true;
}

void PresentView(WindowView& view, const std::vector<RowSpan>& changed) {
  if (view.Window == nullptr || view.Presented.Pixels.empty()) return;
  // NOTE: SDL makes the window's pixels anew after a resize; the old ones are gone.
  SDL_Surface* window = SDL_GetWindowSurface(view.Window);
  if (window == nullptr) return;
  SDL_Surface* canvas = CanvasFor(view, window);
  if (canvas == nullptr) return;
  bool whole = view.NeedsPresent || window != view.Surface || window->w != view.SurfaceWidth ||
               window->h != view.SurfaceHeight;
  const Rect shown = FitScreenShape(window->w, window->h);
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = SDL_MapRGB(canvas->format, (Palette[i] >> 16) & 0xFF, (Palette[i] >> 8) & 0xFF,
                            Palette[i] & 0xFF);
  if (view.Scaler.Configure(view.Presented.Width, view.Presented.Height, shown.Width,
                            shown.Height, colours))
    whole = true;

  std::vector<SDL_Rect> rects;
  if (whole) {
    SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    rects.push_back({0, 0, window->w, window->h});
  } else {
    rects = ShownRects(view.Scaler, shown, changed);
  }
  const bool sendWhole = whole || view.SendWhole || !view.Visible;
  if (!rects.empty() && shown.Width > 0 && shown.Height > 0) {
    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
    auto* origin = static_cast<std::uint8_t*>(canvas->pixels) +
                   static_cast<std::ptrdiff_t>(shown.Y) * canvas->pitch + shown.X * 4;
    for (const SDL_Rect& rect : rects) {
      const int first = std::max(rect.y - shown.Y, 0);
      const int last = std::min(rect.y + rect.h - shown.Y, shown.Height) - 1;
      const int left = std::max(rect.x - shown.X, 0);
      const int right = std::min(rect.x + rect.w - shown.X, shown.Width) - 1;
      view.Scaler.DrawRect(view.Presented.Pixels.data(), first, last, left, right, origin,
                           canvas->pitch);
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  }
  if (canvas != window)
    for (SDL_Rect rect : rects) SDL_BlitSurface(canvas, &rect, window, &rect);
  view.NeedsPresent = false;
  if (!view.Visible) {
    // Sent whole when the window is shown.
    view.SendWhole = true;
  } else if (sendWhole) {
    const SDL_Rect all{0, 0, window->w, window->h};
    SDL_UpdateWindowSurfaceRects(view.Window, &all, 1);
    view.SendWhole = false;
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(view.Window, rects.data(), static_cast<int>(rects.size()));
  }
  view.Surface = window;
  view.SurfaceWidth = window->w;
  view.SurfaceHeight = window->h;
}

namespace {

// The cursor's rectangle in the frame, cut to it; false when nothing of it is inside.
bool CursorRect(const WindowView& view, std::uint32_t cursor, int& left, int& top, int& width,
                int& height) {
  if (cursor == Screen::NoCursor || view.Shown == nullptr) return false;
  left = static_cast<int>(cursor & 0xFFFF);
  top = static_cast<int>(cursor >> 16);
  width = std::min(view.Shown->CursorWidth, view.Presented.Width - left);
  height = std::min(view.Shown->CursorHeight, view.Presented.Height - top);
  return width > 0 && height > 0 &&
         view.Presented.Pixels.size() ==
             static_cast<std::size_t>(view.Presented.Width) * view.Presented.Height;
}

}  // namespace

void LiftCursor(WindowView& view, std::vector<RowSpan>& changed) {
  int left = 0, top = 0, width = 0, height = 0;
  const bool drawn = CursorRect(view, view.CursorDrawn, left, top, width, height);
  view.CursorDrawn = Screen::NoCursor;
  if (!drawn || view.UnderCursor.size() != static_cast<std::size_t>(width) * height) return;
  for (int y = 0; y < height; ++y)
    std::copy_n(&view.UnderCursor[static_cast<std::size_t>(y) * width], width,
                &view.Presented.Pixels[static_cast<std::size_t>(top + y) * view.Presented.Width +
                                       left]);
  changed.push_back({top, top + height - 1, left, left + width - 1});
}

void PlaceCursor(WindowView& view, std::uint32_t cursor, std::vector<RowSpan>& changed) {
  int left = 0, top = 0, width = 0, height = 0;
  if (!CursorRect(view, cursor, left, top, width, height)) return;
  view.UnderCursor.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row =
        &view.Presented.Pixels[static_cast<std::size_t>(top + y) * view.Presented.Width + left];
    std::copy_n(row, width, &view.UnderCursor[static_cast<std::size_t>(y) * width]);
    std::fill_n(row, width, view.Shown->CursorColor);
  }
  view.CursorDrawn = cursor;
  changed.push_back({top, top + height - 1, left, left + width - 1});
}

Rect ShownRectInWindow(const WindowView& view) {
  int width = 0;
  int height = 0;
  if (view.Window != nullptr) SDL_GetWindowSize(view.Window, &width, &height);
  return FitScreenShape(width, height);
}

}  // namespace platform::display
