// Xlib's functions, found in the library loaded by LoadXlib.
#include "platform/display/window/xlib_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::display {
namespace {

// The library's own name (its ABI's), not the development link.
constexpr const char* kXlibLibrary = "libX11.so.6";

// Stays all null until Load has found every name, then is filled in one assignment and not changed
// again.
XlibFunctions functions;
std::mutex loading;
bool loaded = false;
// Once a load has failed this is non-empty, which stops LoadXlib from trying again and gives later
// callers the same reason.
std::string loadError;

bool Load() {
  void* library = dlopen(kXlibLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror clears its message on returning it, so one result serves both the test and the text.
    const char* why = dlerror();
    loadError = std::string("cannot load ") + kXlibLibrary +
                (why != nullptr ? ": " + std::string(why) : std::string());
    return false;
  }
  // Gathered in a local, so a missing name leaves `functions` null instead of half filled with
  // pointers into a closed library.
  XlibFunctions found;
#define SUITE_XLIB_FIND(name)                                                   \
  found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));      \
  if (found.name == nullptr) {                                                  \
    loadError = std::string(kXlibLibrary) + " lacks " #name;                    \
    dlclose(library);                                                           \
    return false;                                                               \
  }
  SUITE_XLIB_FUNCTIONS(SUITE_XLIB_FIND)
#undef SUITE_XLIB_FIND
  functions = found;
  return true;
}

}  // namespace

bool LoadXlib(std::string& whyNot) {
  const std::lock_guard<std::mutex> lock(loading);
  if (!loaded && loadError.empty()) loaded = Load();
  if (!loaded) whyNot = loadError;
  return loaded;
}

const XlibFunctions& Xlib() { return functions; }

}  // namespace platform::display
