// Xlib, loaded with dlopen when the window is first wanted on X, so that a program that never
// opens one loads no display library. Its functions are called through `Xlib()`, by their own
// names: Xlib().XOpenDisplay(...).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#define SUITE_XLIB_FUNCTIONS(F)                                                               \
  F(XOpenDisplay) F(XCloseDisplay) F(XInternAtom) F(XCreateWindow) F(XDestroyWindow)          \
  F(XMapWindow) F(XSelectInput) F(XSetWMProtocols) F(XChangeProperty) F(XSetClassHint)        \
  F(XSetWMNormalHints) F(XFlush) F(XSync) F(XPending) F(XNextEvent) F(XCheckIfEvent)          \
  F(XSendEvent) F(XCreateGC) F(XFreeGC) F(XCreateImage) F(XPutImage) F(XGetWindowProperty)    \
  F(XFree) F(XQueryPointer) F(XCreateBitmapFromData) F(XCreatePixmapCursor) F(XFreePixmap)    \
  F(XDefineCursor) F(XFreeCursor) F(XOpenIM) F(XCloseIM) F(XCreateIC) F(XDestroyIC)           \
  F(XSetICFocus) F(XUnsetICFocus) F(XFilterEvent) F(Xutf8LookupString) F(XLookupString)       \
  F(XLookupKeysym) F(XSetLocaleModifiers) F(XkbSetDetectableAutoRepeat) F(XGetGeometry)       \
  F(XMatchVisualInfo) F(XCreateColormap) F(XMoveResizeWindow)   \
  F(XCreatePixmap) F(XSetWindowBackgroundPixmap) F(XSetErrorHandler)

namespace platform::display {

struct XlibFunctions {
#define SUITE_XLIB_POINTER(name) decltype(&::name) name = nullptr;
  SUITE_XLIB_FUNCTIONS(SUITE_XLIB_POINTER)
#undef SUITE_XLIB_POINTER
};

// Loads Xlib and finds every function listed; false, with why, when it cannot. Later calls
// return at once.
bool LoadXlib(std::string& whyNot);
// The functions found; only after LoadXlib has succeeded.
const XlibFunctions& Xlib();

}  // namespace platform::display
