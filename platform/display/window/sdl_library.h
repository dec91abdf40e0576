// SDL, loaded with dlopen when a window is first wanted, so that a program that never opens one
// (scenario, any program off-screen) loads no display library at all. The window's code calls
// SDL's functions as usual: sdl_library.cpp defines each one it uses, forwarding to the library.
#pragma once

#include <string>

namespace platform::display {

// Loads SDL and finds every function the window uses; false, with why, when it cannot. Call it
// before any other SDL function; later calls return at once.
bool LoadSdl(std::string& whyNot);

}  // namespace platform::display
