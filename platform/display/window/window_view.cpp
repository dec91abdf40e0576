// The window and the presentation of the screen in its pixels.
#include "platform/display/window/window_view.h"

#include <algorithm>
#include <cstring>

namespace platform::display {
namespace {

constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;

// The screen rectangles listed, as rectangles of the window.
void ShownRects(const ScreenScaler& scaler, const Rect& shown, const std::vector<RowSpan>& changed,
                std::vector<PixelRect>& rects) {
  rects.clear();
  for (const RowSpan& span : changed) {
    int first = 0, last = -1, left = 0, right = -1;
    scaler.ShownRowsOf(span.First, span.Last, first, last);
    scaler.ShownColumnsOf(span.Left, span.Right, left, right);
    if (last < first || right < left) continue;
    rects.push_back({shown.X + left, shown.Y + first, right - left + 1, last - first + 1});
  }
}

}  // namespace

bool OpenView(WindowView& view, WindowSystem& system, const Screen& screen,
              const std::string& title, std::string& whyNot) {
  view.Shown = &screen;
  view.ScreenWidth = screen.Width;
  view.ScreenHeight = screen.Height;
  view.Presented.Width = screen.Width;
  view.Presented.Height = screen.Height;
  view.Presented.Pixels = screen.Pixels;
  view.Presented.Counter = screen.DrawingCounter;
  view.CursorDrawn = Screen::NoCursor;
  view.NeedsPresent = true;
  if (view.Made) {
    system.SetTitle(title);
  } else {
    int desktopWidth = 0, desktopHeight = 0;
    system.UsableDesktop(desktopWidth, desktopHeight);
    const Size size = DefaultWindowSize(desktopWidth, desktopHeight);
    if (!system.Make(title, size.Width, size.Height, kMinimumWidth, kMinimumHeight, whyNot)) {
      view = WindowView{};
      return false;
    }
    view.System = &system;
    view.Made = true;
    view.MadeAt = std::chrono::steady_clock::now();
    view.Visible = false;
    view.FrameInterval = system.RefreshInterval();
  }
  // The new screen at once on show. A hidden window's pixels are drawn when it is shown, from
  // the screen as it stands then.
  // NOTE: drawing each screen a program shows before its first exposure (the text screen, then
  // the graphics screen, then the first picture) cost a whole window's scaling each, some
  // milliseconds before the window appeared.
  if (view.Visible) PresentView(view, {});
  return true;
}

void RevealView(WindowView& view) {
  if (!view.Made || view.Visible) return;
  view.SendWhole = !view.System->Reveal();
  view.Visible = true;
}

void CloseView(WindowView& view) {
  if (view.Made) view.System->Destroy();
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
  if (!view.Made || view.Presented.Pixels.empty()) return;
  WindowSystem& system = *view.System;
  const WindowCanvas canvas = system.Canvas();
  if (canvas.Pixels == nullptr) return;
  bool whole = view.NeedsPresent || canvas.Generation != view.CanvasGeneration;
  const Rect shown = FitScreenShape(canvas.Width, canvas.Height);
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = system.MapColour((Palette[i] >> 16) & 0xFF, (Palette[i] >> 8) & 0xFF,
                                  Palette[i] & 0xFF);
  if (view.Scaler.Configure(view.Presented.Width, view.Presented.Height, shown.Width,
                            shown.Height, colours))
    whole = true;

  std::vector<PixelRect>& rects = view.Rects;
  if (whole) {
    // The bars around the screen's shape black; the shape itself is drawn whole below.
    const std::uint32_t black = system.MapColour(0, 0, 0);
    const bool drawn = shown.Width > 0 && shown.Height > 0;
    for (int y = 0; y < canvas.Height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(canvas.Pixels +
                                                   static_cast<std::ptrdiff_t>(y) * canvas.Pitch);
      if (!drawn || y < shown.Y || y >= shown.Y + shown.Height) {
        std::fill_n(row, canvas.Width, black);
        continue;
      }
      std::fill_n(row, shown.X, black);
      std::fill(row + shown.X + shown.Width, row + canvas.Width, black);
    }
    rects.assign(1, {0, 0, canvas.Width, canvas.Height});
  } else {
    ShownRects(view.Scaler, shown, changed, rects);
  }
  const bool sendWhole = whole || view.SendWhole || !view.Visible;
  if (!rects.empty() && shown.Width > 0 && shown.Height > 0) {
    std::uint8_t* origin = canvas.Pixels + static_cast<std::ptrdiff_t>(shown.Y) * canvas.Pitch +
                           shown.X * 4;
    for (const PixelRect& rect : rects) {
      const int first = std::max(rect.Y - shown.Y, 0);
      const int last = std::min(rect.Y + rect.Height - shown.Y, shown.Height) - 1;
      const int left = std::max(rect.X - shown.X, 0);
      const int right = std::min(rect.X + rect.Width - shown.X, shown.Width) - 1;
      view.Scaler.DrawRect(view.Presented.Pixels.data(), first, last, left, right, origin,
                           canvas.Pitch);
    }
  }
  view.NeedsPresent = false;
  view.CanvasGeneration = canvas.Generation;
  if (!view.Visible) {
    // Sent whole when the window is shown.
    view.SendWhole = true;
  } else if (sendWhole) {
    const PixelRect all{0, 0, canvas.Width, canvas.Height};
    system.Send(&all, 1);
    view.SendWhole = false;
  } else if (!rects.empty()) {
    system.Send(rects.data(), static_cast<int>(rects.size()));
  }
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
  if (view.Made) view.System->WindowSize(width, height);
  return FitScreenShape(width, height);
}

}  // namespace platform::display
