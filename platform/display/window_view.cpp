// The SDL window, its renderer and textures, and the crisp presentation of the screen.
#include "platform/display/window_view.h"

#include <algorithm>

namespace platform::display {
namespace {

// Keeps one SDL window showing the screen's palette indices, scaled in two steps. OpenView makes
// the window, renderer and source texture, or reuses them for another screen; once Frame has been
// filled, by CopyScreenIntoFrame or by the caller, PresentView turns it into ARGB texels, enlarges
// them and scales the result to the shown rectangle. The state lives in the WindowView passed in,
// and its sizes, textures and Frame have to agree, so a change of screen resets them together.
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
  // A display that reports no rate keeps 60, giving 16,666,666 ns; one reporting 500 is held to
  // 240, giving 4,166,666 ns.
  rate = std::clamp(rate, 30, 240);
  return std::chrono::nanoseconds(1'000'000'000 / rate);
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
  // The refresh-synchronised accelerated renderer where there is one, else any that can
  // render into a texture, else any at all.
  const Uint32 choices[] = {
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
      SDL_RENDERER_TARGETTEXTURE, 0};
  // The first set of flags that works wins. After a total failure SDL_GetError describes the last
  // attempt, and OpenView reports that.
  for (Uint32 flags : choices)
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
  return nullptr;
}

void DestroyTexture(SDL_Texture*& texture) {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = nullptr;
}

bool MakeSourceTexture(WindowView& view, std::string& whyNot) {
  DestroyTexture(view.Source);
  // EnlargedFor compares only factors, so a texture made for the old screen's size could otherwise
  // be reused for the new one.
  DestroyTexture(view.Enlarged);
  view.Source = SDL_CreateTexture(view.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, view.ScreenWidth,
                                  view.ScreenHeight);
  if (view.Source == nullptr) {
    whyNot = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(view.Source, SDL_ScaleModeNearest);
  return true;
}

// The enlarged texture for the size the screen is shown at; null when the renderer cannot
// draw into textures (the screen is then scaled nearest-pixel in one step).
SDL_Texture* EnlargedFor(WindowView& view, const Rect& shown) {
  const Size factor =
      PrescaleFactor(view.ScreenWidth, view.ScreenHeight, shown.Width, shown.Height);
  // Resizing the window within the same whole-number factors keeps the texture; only a new factor
  // makes another.
  if (view.Enlarged != nullptr && factor.Width == view.EnlargedBy.Width &&
      factor.Height == view.EnlargedBy.Height)
    return view.Enlarged;
  DestroyTexture(view.Enlarged);
  if (!SDL_RenderTargetSupported(view.Renderer)) return nullptr;
  view.Enlarged = SDL_CreateTexture(view.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, view.ScreenWidth * factor.Width,
                                    view.ScreenHeight * factor.Height);
  if (view.Enlarged == nullptr) return nullptr;
  // Linear filtering applies when this texture is shrunk to the window; the enlargement into it
  // uses Source's nearest-pixel mode.
  SDL_SetTextureScaleMode(view.Enlarged, SDL_ScaleModeLinear);
  view.EnlargedBy = factor;
  return view.Enlarged;
}

void UploadPixels(WindowView& view) {
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(view.Source, nullptr, &texels, &pitch) != 0) return;
  const std::uint8_t* pixels = view.Frame.data();
  for (int y = 0; y < view.ScreenHeight; ++y) {
    // The pitch is in bytes and may exceed four times the width, so each row is found from it.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
    const std::uint8_t* from = pixels + static_cast<std::size_t>(y) * view.ScreenWidth;
    // The mask keeps the index within 0 to 15 (0x1F picks entry 15), and the top byte makes the
    // texel opaque.
    for (int x = 0; x < view.ScreenWidth; ++x) row[x] = 0xFF000000u | Palette[from[x] & 15];
  }
  SDL_UnlockTexture(view.Source);
}

}  // namespace

bool OpenView(WindowView& view, const Screen& screen, const std::string& title,
              std::string& whyNot) {
  const bool sizeChanged = screen.Width != view.ScreenWidth || screen.Height != view.ScreenHeight;
  view.Shown = &screen;
  // Makes HasFrame false, so the previous screen's pixels are not presented with the new
  // dimensions.
  view.Frame.clear();
  view.ScreenWidth = screen.Width;
  view.ScreenHeight = screen.Height;
  view.NeedsPresent = true;
  if (view.Window != nullptr) {
    SDL_SetWindowTitle(view.Window, title.c_str());
    if (sizeChanged && !MakeSourceTexture(view, whyNot)) {
      CloseView(view);
      return false;
    }
    return true;
  }
  const Size size = ChooseWindowSize();
  view.Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.Width, size.Height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (view.Window == nullptr) {
    whyNot = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(view.Window, kMinimumWidth, kMinimumHeight);
  view.Renderer = MakeRenderer(view.Window);
  if (view.Renderer == nullptr || !MakeSourceTexture(view, whyNot)) {
    // Read before CloseView, whose SDL calls could replace the message; MakeSourceTexture has
    // already stored its own.
    if (view.Renderer == nullptr) whyNot = SDL_GetError();
    CloseView(view);
    return false;
  }
  view.FrameInterval = RefreshInterval(view.Window);
  // A black window at once, before the first frame is due.
  SDL_SetRenderDrawColor(view.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(view.Renderer);
  SDL_RenderPresent(view.Renderer);
  return true;
}

// Textures go before their renderer, because SDL_DestroyRenderer frees those it still has and
// would leave these pointers dangling.
void CloseView(WindowView& view) {
  DestroyTexture(view.Enlarged);
  DestroyTexture(view.Source);
  if (view.Renderer != nullptr) SDL_DestroyRenderer(view.Renderer);
  if (view.Window != nullptr) SDL_DestroyWindow(view.Window);
  view = WindowView{};
}

bool HasFrame(const WindowView& view) {
  // The width test matters for an unopened view, where an empty Frame would satisfy a need of 0
  // bytes. A 320 by 200 screen needs 64,000.
  return view.ScreenWidth > 0 &&
         view.Frame.size() >= static_cast<std::size_t>(view.ScreenWidth) * view.ScreenHeight;
}

void CopyScreenIntoFrame(WindowView& view) {
  if (view.Shown == nullptr) return;
  const std::size_t needed = static_cast<std::size_t>(view.ScreenWidth) * view.ScreenHeight;
  if (view.Shown->Pixels.size() < needed) return;
  // Counted before the copy, so drawing during it shows in the next frame.
  view.PresentedCounter = view.Shown->DrawingCounter.load(std::memory_order_relaxed);
  // NOTE: read unlocked while the program draws on; a torn frame is repainted next refresh.
  view.Frame.assign(view.Shown->Pixels.begin(),
                    view.Shown->Pixels.begin() + static_cast<std::ptrdiff_t>(needed));
}

void PresentView(WindowView& view) {
  if (view.Renderer == nullptr || !HasFrame(view)) return;
  // Cleared only past the check above, so a request made before any frame arrives stays pending.
  view.NeedsPresent = false;
  UploadPixels(view);

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(view.Renderer, &outputWidth, &outputHeight);
  const Rect shown = FitScreenShape(outputWidth, outputHeight);
  SDL_Texture* picture = view.Source;
  // If there is no enlarged texture or it cannot become the target, `picture` stays Source and is
  // scaled in one step.
  if (SDL_Texture* enlarged = EnlargedFor(view, shown);
      enlarged != nullptr && SDL_SetRenderTarget(view.Renderer, enlarged) == 0) {
    SDL_RenderCopy(view.Renderer, view.Source, nullptr, nullptr);
    // Drawing must return to the window here, or the clear below would wipe the enlarged picture.
    SDL_SetRenderTarget(view.Renderer, nullptr);
    picture = enlarged;
  }
  SDL_SetRenderDrawColor(view.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(view.Renderer);
  const SDL_Rect target{shown.X, shown.Y, shown.Width, shown.Height};
  SDL_RenderCopy(view.Renderer, picture, nullptr, &target);
  SDL_RenderPresent(view.Renderer);
}

// Uses the window's size, not the renderer's output size as PresentView does: on a high-DPI
// display an 800-wide window may have 1600 output pixels, while mouse events still count to 800.
Rect ShownRectInWindow(const WindowView& view) {
  int width = 0;
  int height = 0;
  if (view.Window != nullptr) SDL_GetWindowSize(view.Window, &width, &height);
  return FitScreenShape(width, height);
}

}  // namespace platform::display
