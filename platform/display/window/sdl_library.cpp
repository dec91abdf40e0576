// SDL's functions that the window uses, each forwarding to the library loaded by LoadSdl.
// NOTE: a function the window comes to use must be listed here too (the link fails until it
// is); the signatures are checked against SDL's own declarations by the compiler.
#include "platform/display/window/sdl_library.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <mutex>

// Each row gives a result type, a name, a parenthesised parameter list and a parenthesised
// argument list; the parentheses keep the commas inside one macro argument. The list is expanded
// three times, into a pointer field, a lookup by name and a forwarding function, so one row keeps
// the three in step. The row for SDL_ShowCursor, for instance, gives a field of type int(*)(int
// toggle), a dlsym of "SDL_ShowCursor" and a function that passes toggle on. SDL_UpperBlit is
// listed because SDL's header makes SDL_BlitSurface a macro for it.
#define SUITE_SDL_FUNCTIONS(F)                                                                   \
  F(int, SDL_Init, (Uint32 flags), (flags))                                                      \
  F(void, SDL_Quit, (void), ())                                                                  \
  F(const char*, SDL_GetError, (void), ())                                                       \
  F(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                 \
  F(int, SDL_GetNumVideoDrivers, (void), ())                                                     \
  F(const char*, SDL_GetVideoDriver, (int index), (index))                                       \
  F(const char*, SDL_GetCurrentVideoDriver, (void), ())                                          \
  F(Uint32, SDL_RegisterEvents, (int count), (count))                                            \
  F(int, SDL_PushEvent, (SDL_Event * event), (event))                                            \
  F(int, SDL_PollEvent, (SDL_Event * event), (event))                                            \
  F(int, SDL_WaitEvent, (SDL_Event * event), (event))                                            \
  F(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))               \
  F(int, SDL_ShowCursor, (int toggle), (toggle))                                                 \
  F(void, SDL_StartTextInput, (void), ())                                                        \
  F(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))                                         \
  F(SDL_Window*, SDL_GetMouseFocus, (void), ())                                                  \
  F(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), \
    (title, x, y, w, h, flags))                                                                  \
  F(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                    \
  F(void, SDL_ShowWindow, (SDL_Window * window), (window))                                       \
  F(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))         \
  F(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                 \
  F(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))          \
  F(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))         \
  F(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))              \
  F(int, SDL_GetWindowDisplayMode, (SDL_Window * window, SDL_DisplayMode * mode),                \
    (window, mode))                                                                              \
  F(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))                         \
  F(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int count),  \
    (window, rects, count))                                                                      \
  F(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect * rect), (display, rect))            \
  F(int, SDL_GetDesktopDisplayMode, (int display, SDL_DisplayMode * mode), (display, mode))      \
  F(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),              \
    (format, r, g, b))                                                                           \
  F(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,                                                \
    (Uint32 flags, int width, int height, int depth, Uint32 format),                             \
    (flags, width, height, depth, format))                                                       \
  F(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))                                   \
  F(int, SDL_LockSurface, (SDL_Surface * surface), (surface))                                    \
  F(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))                                 \
  F(int, SDL_FillRect, (SDL_Surface * surface, const SDL_Rect* rect, Uint32 colour),             \
    (surface, rect, colour))                                                                     \
  F(int, SDL_UpperBlit,                                                                          \
    (SDL_Surface * source, const SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect), \
    (source, sourceRect, target, targetRect))

namespace platform::display {
namespace {

// The library's own name on Debian and elsewhere (its ABI's), not the development link.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// One pointer per listed function, under the function's own name, so that the lookup and the
// forwarders can both reach it by the row's name.
struct SdlFunctions {
#define SUITE_SDL_POINTER(result, name, parameters, arguments) result(*name) parameters = nullptr;
  SUITE_SDL_FUNCTIONS(SUITE_SDL_POINTER)
#undef SUITE_SDL_POINTER
};

// Written once, by a Load that succeeds, and read by the forwarders without the lock; a thread
// must therefore have seen LoadSdl succeed before its first SDL call.
SdlFunctions sdl;
// Guards loaded, loadError and the filling of sdl, so two threads asking at once cause a single
// load.
std::mutex loading;
bool loaded = false;
// Also the mark of a failed attempt: each failing path in Load must leave text here, or the next
// LoadSdl would try again.
std::string loadError;

bool Load() {
  // RTLD_NOW resolves the library's own symbols here, so a broken dependency fails this call
  // instead of a later one. RTLD_LOCAL keeps its names, the same as the forwarders', out of the
  // global scope.
  void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // Reading dlerror clears it, so it is read once and kept; the null check matters because a
    // std::string cannot be built from null.
    const char* why = dlerror();
    loadError = std::string("cannot load ") + kSdlLibrary + (why != nullptr ? ": " + std::string(why) : "");
    return false;
  }
  // Filled apart from sdl and copied over only when complete, so a failed load leaves no pointers
  // into a closed library.
  SdlFunctions found;
// The return leaves Load itself, at the first name not found: without SDL_FillRect the error reads
// "libSDL2-2.0.so.0 lacks SDL_FillRect".
#define SUITE_SDL_FIND(result, name, parameters, arguments)                                 \
  found.name = reinterpret_cast<result(*) parameters>(dlsym(library, #name));               \
  if (found.name == nullptr) {                                                              \
    loadError = std::string(kSdlLibrary) + " lacks " #name;                                  \
    dlclose(library);                                                                       \
    return false;                                                                           \
  }
  SUITE_SDL_FUNCTIONS(SUITE_SDL_FIND)
#undef SUITE_SDL_FIND
  sdl = found;
  // The handle is dropped without dlclose, which keeps the library mapped and the copied pointers
  // valid until the process ends.
  return true;
}

}  // namespace

bool LoadSdl(std::string& whyNot) {
  const std::lock_guard<std::mutex> lock(loading);
  // Not loaded and no error text means not yet tried; either outcome is then remembered, so a
  // failure is final for the process.
  if (!loaded && loadError.empty()) loaded = Load();
  // On success whyNot keeps whatever the caller had in it.
  if (!loaded) whyNot = loadError;
  return loaded;
}

}  // namespace platform::display

// NOTE: called only once LoadSdl has succeeded (the window starts SDL through it first).
extern "C" {
// Defined at global scope with C linkage, to match the symbols SDL's header declares. The return
// also serves the void rows, since C++ lets a void function return a void call.
#define SUITE_SDL_FORWARD(result, name, parameters, arguments) \
  result name parameters { return platform::display::sdl.name arguments; }
SUITE_SDL_FUNCTIONS(SUITE_SDL_FORWARD)
#undef SUITE_SDL_FORWARD
}
