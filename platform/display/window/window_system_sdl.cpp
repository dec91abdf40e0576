// The window through SDL, for every desktop but X (Wayland, others), and on X when
// SDL_VIDEODRIVER asks for it: SDL is loaded when the window is first wanted (sdl_library.h),
// its window surface is the canvas, and the input watcher's wake is an event on SDL's queue.
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/window/sdl_library.h"
#include "platform/display/window/window_input.h"
#include "platform/display/window/window_system.h"
#include "platform/display/window/window_x11.h"

namespace platform::display {
namespace {

// A video driver that shows windows on a screen someone sees; SDL's own fallbacks draw
// nowhere, and a desktop protocol without its session variable would only fail noisily.
bool ShowsWindows(const char* driver) {
  const std::string name = driver;
  if (name == "offscreen" || name == "dummy" || name == "evdev") return false;
  if (name == "x11") return std::getenv("DISPLAY") != nullptr;
  if (name == "wayland") return std::getenv("WAYLAND_DISPLAY") != nullptr;
  return true;
}

// Starts SDL's video on the first driver that can show a window; SDL_VIDEODRIVER, when set,
// chooses as it always does.
bool InitVideo(std::string& whyNot) {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    whyNot = SDL_GetError();
    SDL_Quit();
    return false;
  }
  whyNot.clear();
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || !ShowsWindows(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (whyNot.empty())
      whyNot = std::string(driver) == "x11"
                   ? "cannot open the X display " + std::string(std::getenv("DISPLAY"))
                   : std::string(driver) + ": " + SDL_GetError();
    SDL_Quit();
  }
  // Without a desktop session the console's own driver is the only one left; its failure
  // says less than the missing session does.
  if (whyNot.empty() ||
      (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr))
    whyNot = "no desktop to open a window on ($DISPLAY is not set; BGI_DISPLAY=headless runs "
             "without a window)";
  return false;
}

std::uint16_t ButtonBit(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

class SdlWindowSystem final : public WindowSystem {
 public:
  bool Start(const std::string& windowClass, std::string& whyNot);
  const char* Name() const override { return "sdl"; }
  void UsableDesktop(int& width, int& height) override;
  bool Make(const std::string& title, int width, int height, int minimumWidth, int minimumHeight,
            std::string& whyNot) override;
  void Destroy() override;
  bool Reveal() override {
    SDL_ShowWindow(window_);
    return false;
  }
  void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }
  void ToggleFullScreen() override;
  void HidePointer() override { SDL_ShowCursor(SDL_DISABLE); }
  std::chrono::steady_clock::duration RefreshInterval() override;
  void WindowSize(int& width, int& height) override;
  bool PointerInWindow(int& x, int& y) override;
  WindowCanvas Canvas() override;
  std::uint32_t MapColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override;
  void Send(const PixelRect* rects, int count) override;
  bool NextEvent(WindowEvent& event, int timeoutMilliseconds) override;
  void Wake() override;

 private:
  void FreeStaging();
  // The event as the window's; false for SDL's others.
  bool Translate(const SDL_Event& sdl, WindowEvent& event);

  SDL_Window* window_ = nullptr;
  Uint32 wakeEvent_ = 0;
  SDL_Surface* surface_ = nullptr;  // the window's pixels as last given out
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  // A 32-bit copy of the window's pixels, for windows whose own pixels have another size.
  SDL_Surface* staging_ = nullptr;
  std::uint64_t generation_ = 0;
  std::vector<SDL_Rect> rects_;
};

bool SdlWindowSystem::Start(const std::string& windowClass, std::string& whyNot) {
  if (!LoadSdl(whyNot)) return false;
  // The program's own signal handling restores the terminal and ends with the signal's code;
  // SDL's would turn Ctrl+C into a window-close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL's video reads the windows' class from the environment as it starts; a class set there
  // already is kept.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
  if (!InitVideo(whyNot)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string(driver) == "x11") {
    // NOTE: on X the window's pixels are sent straight to the server (shared memory where it
    // can); SDL would otherwise draw them through OpenGL, in software where there is no GPU,
    // which costs far more than the copy itself.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    StopWhenXConnectionIsLost();
  }
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  wakeEvent_ =
      wakeEvent == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wakeEvent;
  return true;
}

void SdlWindowSystem::UsableDesktop(int& width, int& height) {
  SDL_Rect usable;
  SDL_DisplayMode mode;
  width = height = 0;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    width = usable.w;
    height = usable.h;
  } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  }
}

bool SdlWindowSystem::Make(const std::string& title, int width, int height, int minimumWidth,
                           int minimumHeight, std::string& whyNot) {
  // NOTE: placed where the window manager places it, so that a second program does not open
  // exactly over the first.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    whyNot = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minimumWidth, minimumHeight);
  SDL_StartTextInput();
  if (SDL_GetWindowSurface(window_) == nullptr) {
    whyNot = SDL_GetError();
    Destroy();
    return false;
  }
  return true;
}

void SdlWindowSystem::FreeStaging() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
}

void SdlWindowSystem::Destroy() {
  FreeStaging();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
}

void SdlWindowSystem::ToggleFullScreen() {
  const bool full =
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::chrono::steady_clock::duration SdlWindowSystem::RefreshInterval() {
  SDL_DisplayMode mode;
  int rate = 60;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    rate = mode.refresh_rate;
  rate = std::clamp(rate, 30, 240);
  return std::chrono::nanoseconds(1'000'000'000 / rate);
}

void SdlWindowSystem::WindowSize(int& width, int& height) {
  width = height = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
}

bool SdlWindowSystem::PointerInWindow(int& x, int& y) {
  SDL_GetMouseState(&x, &y);
  return window_ != nullptr && SDL_GetMouseFocus() == window_;
}

WindowCanvas SdlWindowSystem::Canvas() {
  if (window_ == nullptr) return {};
  // NOTE: SDL makes the window's pixels anew after a resize; the old ones are gone.
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return {};
  if (window != surface_ || window->w != surfaceWidth_ || window->h != surfaceHeight_) {
    surface_ = window;
    surfaceWidth_ = window->w;
    surfaceHeight_ = window->h;
    ++generation_;
  }
  // Drawn in the window's pixels when they are 32-bit, else in a 32-bit copy of the window's
  // size that is blitted (converted) into them.
  SDL_Surface* canvas = window;
  if (window->format->BytesPerPixel == 4) {
    FreeStaging();
  } else {
    if (staging_ == nullptr || staging_->w != window->w || staging_->h != window->h) {
      FreeStaging();
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    canvas = staging_;
  }
  if (canvas == nullptr || (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0)) return {};
  WindowCanvas pixels{static_cast<std::uint8_t*>(canvas->pixels), canvas->pitch, canvas->w,
                      canvas->h, generation_};
  // NOTE: a surface that must be locked is one of SDL's own in memory (the pixels stay put).
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  return pixels;
}

std::uint32_t SdlWindowSystem::MapColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const SDL_Surface* canvas = staging_ != nullptr ? staging_ : surface_;
  if (canvas == nullptr) return 0;
  return SDL_MapRGB(canvas->format, red, green, blue);
}

void SdlWindowSystem::Send(const PixelRect* rects, int count) {
  if (surface_ == nullptr || count <= 0) return;
  rects_.clear();
  for (int i = 0; i < count; ++i)
    rects_.push_back({rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height});
  if (staging_ != nullptr)
    for (SDL_Rect rect : rects_) SDL_BlitSurface(staging_, &rect, surface_, &rect);
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

bool SdlWindowSystem::Translate(const SDL_Event& sdl, WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  event = WindowEvent{};
  switch (sdl.type) {
    case SDL_KEYDOWN:
      event.Type = Kind::KeyDown;
      event.Milliseconds = sdl.key.timestamp;
      event.Scancode = sdl.key.keysym.scancode;
      event.Keycode = sdl.key.keysym.sym;
      event.Modifiers = sdl.key.keysym.mod;
      event.Repeat = sdl.key.repeat != 0;
      return true;
    case SDL_TEXTINPUT:
      event.Type = Kind::Text;
      event.Milliseconds = sdl.text.timestamp;
      static_assert(sizeof event.Text <= sizeof sdl.text.text);
      std::memcpy(event.Text, sdl.text.text, sizeof event.Text - 1);
      return true;
    case SDL_MOUSEMOTION:
      event.Type = Kind::MouseMove;
      event.X = sdl.motion.x;
      event.Y = sdl.motion.y;
      event.Buttons = DriverButtons(sdl.motion.state);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.Button = ButtonBit(sdl.button.button);
      if (event.Button == 0) return false;
      event.Type = sdl.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp;
      event.X = sdl.button.x;
      event.Y = sdl.button.y;
      return true;
    case SDL_QUIT:
      event.Type = Kind::Close;
      return true;
    case SDL_WINDOWEVENT:
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE: event.Type = Kind::Close; return true;
        case SDL_WINDOWEVENT_EXPOSED: event.Type = Kind::Exposed; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: event.Type = Kind::Resized; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.Type = Kind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: event.Type = Kind::FocusLost; return true;
        default: return false;
      }
    default:
      return false;
  }
}

bool SdlWindowSystem::NextEvent(WindowEvent& event, int timeoutMilliseconds) {
  SDL_Event sdl;
  if (timeoutMilliseconds == 0) {
    while (SDL_PollEvent(&sdl))
      if (Translate(sdl, event)) return true;
    return false;
  }
  const int got = timeoutMilliseconds < 0 ? SDL_WaitEvent(&sdl)
                                          : SDL_WaitEventTimeout(&sdl, timeoutMilliseconds);
  if (got == 0) return false;
  if (Translate(sdl, event)) return true;
  // Another of SDL's events (the wake among them) ends the wait too; the caller looks again.
  event = WindowEvent{};
  return true;
}

void SdlWindowSystem::Wake() {
  // NOTE: SDL's queue is safe to push to from any thread once SDL has started, and SDL is
  // never stopped.
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

}  // namespace

std::unique_ptr<WindowSystem> StartSdlWindowSystem(const std::string& windowClass,
                                                   std::string& whyNot) {
  auto system = std::make_unique<SdlWindowSystem>();
  if (!system->Start(windowClass, whyNot)) return nullptr;
  return system;
}

}  // namespace platform::display
