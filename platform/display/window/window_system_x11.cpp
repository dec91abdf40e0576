// The window on X through Xlib alone: one window of the server's 24-bit true-colour visual and
// its pixels in an image of our own, sent with XPutImage (its events are in
// window_system_x11_events.cpp). Xlib is loaded when the window is first wanted, and nothing
// else: no toolkit, audio or other display library.
#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/display/window/window_system_x11.h"
#include "platform/display/window/window_x11.h"

namespace platform::display {
namespace {

// The bit shift of a colour mask's lowest bit.
int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

X11WindowSystem::~X11WindowSystem() {
  Destroy();
  if (display_ != nullptr) x_->XCloseDisplay(display_);
}

bool X11WindowSystem::Start(const std::string& windowClass, std::string& whyNot) {
  if (!LoadXlib(whyNot)) return false;
  x_ = &Xlib();
  windowClass_ = windowClass;
  display_ = x_->XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    whyNot = "cannot open the X display " + std::string(std::getenv("DISPLAY"));
    return false;
  }
  StopWhenXConnectionIsLost();
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  // The pixels are 32-bit words of 8-bit channels: a 24-bit true-colour visual.
  visual_ = DefaultVisual(display_, screen_);
  depth_ = DefaultDepth(display_, screen_);
  colormap_ = DefaultColormap(display_, screen_);
  if (visual_->c_class != TrueColor || depth_ != 24) {
    XVisualInfo info{};
    if (x_->XMatchVisualInfo(display_, screen_, 24, TrueColor, &info) == 0) {
      whyNot = "the X server has no 24-bit true-colour visual";
      return false;
    }
    visual_ = info.visual;
    depth_ = 24;
    colormap_ = x_->XCreateColormap(display_, root_, visual_, AllocNone);
  }
  redShift_ = ShiftOf(visual_->red_mask);
  greenShift_ = ShiftOf(visual_->green_mask);
  blueShift_ = ShiftOf(visual_->blue_mask);
  pixels_.Begin(display_, visual_, depth_);

  wmProtocols_ = AtomNamed("WM_PROTOCOLS");
  wmDeleteWindow_ = AtomNamed("WM_DELETE_WINDOW");
  netWmName_ = AtomNamed("_NET_WM_NAME");
  utf8String_ = AtomNamed("UTF8_STRING");
  netWmState_ = AtomNamed("_NET_WM_STATE");
  netWmStateFullScreen_ = AtomNamed("_NET_WM_STATE_FULLSCREEN");

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    whyNot = std::string("cannot make the window's wake pipe: ") + std::strerror(errno);
    return false;
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  // Held keys repeat as presses alone, without the releases between them.
  x_->XkbSetDetectableAutoRepeat(display_, True, nullptr);
  // Typed text through the input method the desktop names ($XMODIFIERS), or Xlib's own
  // (compose and dead keys); without one, XLookupString's Latin-1.
  x_->XSetLocaleModifiers("");
  im_ = x_->XOpenIM(display_, nullptr, nullptr, nullptr);
  return true;
}

void X11WindowSystem::UsableDesktop(int& width, int& height) {
  width = DisplayWidth(display_, screen_);
  height = DisplayHeight(display_, screen_);
  // The work area the desktop's panels leave, on the first desktop.
  const std::vector<long> area = PropertyItems(root_, AtomNamed("_NET_WORKAREA"), XA_CARDINAL, 4);
  if (area.size() >= 4 && area[2] > 0 && area[3] > 0) {
    width = std::min(width, static_cast<int>(area[2]));
    height = std::min(height, static_cast<int>(area[3]));
  }
}

std::vector<long> X11WindowSystem::PropertyItems(Window window, Atom property, Atom type,
                                                 long most) {
  Atom found = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (x_->XGetWindowProperty(display_, window, property, 0, most, False, type, &found, &format,
                             &count, &after, &data) == Success &&
      data != nullptr) {
    // NOTE: Xlib gives 32-bit items as longs, whatever the size of a long.
    if (found == type && format == 32) {
      const auto* values = reinterpret_cast<const long*>(data);
      items.assign(values, values + count);
    }
    x_->XFree(data);
  }
  return items;
}

bool X11WindowSystem::Make(const std::string& title, int width, int height, int minimumWidth,
                           int minimumHeight, std::string& whyNot) {
  XSetWindowAttributes attributes{};
  // NOTE: no background: the server leaves the window's pixels to us rather than clearing them
  // to black before each exposure, so that a resize or the first showing does not flash.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = colormap_;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | ExposureMask | StructureNotifyMask |
                          FocusChangeMask;
  window_ = x_->XCreateWindow(display_, root_, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 0, depth_, InputOutput, visual_,
                              CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity |
                                  CWEventMask,
                              &attributes);
  if (window_ == 0) {
    whyNot = "the X server made no window";
    return false;
  }
  width_ = width;
  height_ = height;
  // The desktop's entry is matched by the class; the name is the same.
  XClassHint classHint{};
  std::string name = windowClass_;
  classHint.res_name = name.data();
  classHint.res_class = name.data();
  x_->XSetClassHint(display_, window_, &classHint);
  XSizeHints sizeHints{};
  sizeHints.flags = PMinSize | PSize;
  sizeHints.width = width;
  sizeHints.height = height;
  sizeHints.min_width = minimumWidth;
  sizeHints.min_height = minimumHeight;
  x_->XSetWMNormalHints(display_, window_, &sizeHints);
  Atom protocols[] = {wmDeleteWindow_};
  x_->XSetWMProtocols(display_, window_, protocols, 1);
  const long pid = getpid();
  x_->XChangeProperty(display_, window_, AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  SetTitle(title);
  gc_ = x_->XCreateGC(display_, window_, 0, nullptr);
  if (im_ != nullptr) {
    ic_ = x_->XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                        window_, XNFocusWindow, window_, nullptr);
  }
  ApplyPointer();
  if (Canvas().Pixels == nullptr) {
    whyNot = "the X server's pixels are not 32-bit";
    Destroy();
    return false;
  }
  return true;
}

void X11WindowSystem::Destroy() {
  if (window_ == 0) return;
  pixels_.Free();
  if (ic_ != nullptr) x_->XDestroyIC(ic_);
  ic_ = nullptr;
  if (gc_ != nullptr) x_->XFreeGC(display_, gc_);
  gc_ = nullptr;
  x_->XDestroyWindow(display_, window_);
  window_ = 0;
  pictureAsBackground_ = false;
  x_->XFlush(display_);
  pending_.clear();
}

bool X11WindowSystem::Reveal() {
  // NOTE: the picture drawn so far is the window's background while it is being shown, so
  // that the server paints it the moment the window appears: sent only after the mapping, it
  // would leave the window black (the screen under it) for as long as the picture takes to
  // arrive.
  if (pixels_.Image() != nullptr) {
    const Pixmap picture = x_->XCreatePixmap(display_, window_, static_cast<unsigned>(width_),
                                             static_cast<unsigned>(height_),
                                             static_cast<unsigned>(depth_));
    pixels_.Put(picture, gc_, 0, 0, static_cast<unsigned>(width_),
                static_cast<unsigned>(height_), true);
    x_->XSetWindowBackgroundPixmap(display_, window_, picture);
    x_->XFreePixmap(display_, picture);  // the server keeps it while it is the background
    pictureAsBackground_ = true;
  }
  x_->XMapWindow(display_, window_);
  x_->XFlush(display_);
  // Waits, a moment at most, until the server has shown it: the frame sent next is then seen.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    XEvent event;
    const auto mapped = [](::Display*, XEvent* e, XPointer window) {
      return (e->type == MapNotify && e->xmap.window == *reinterpret_cast<Window*>(window))
                 ? True
                 : False;
    };
    if (x_->XCheckIfEvent(display_, &event, mapped, reinterpret_cast<XPointer>(&window_))) {
      const bool shown = pictureAsBackground_;
      DropPictureBackground();
      return shown;
    }
    const auto now = std::chrono::steady_clock::now();
    // NOTE: not shown yet, the window may miss frames sent before it is: sent whole again.
    if (now >= until) return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1,
         static_cast<int>(
             std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
  }
}

void X11WindowSystem::DropPictureBackground() {
  if (!pictureAsBackground_) return;
  // No background again: a resize or an exposure is drawn by the window alone.
  x_->XSetWindowBackgroundPixmap(display_, window_, None);
  pictureAsBackground_ = false;
}

void X11WindowSystem::SetTitle(const std::string& utf8) {
  if (window_ == 0) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int length = static_cast<int>(utf8.size());
  x_->XChangeProperty(display_, window_, netWmName_, utf8String_, 8, PropModeReplace, bytes,
                      length);
  // NOTE: WM_NAME too, for window managers and tools that read no other; UTF-8 there as well,
  // as the desktops' own toolkits write it.
  x_->XChangeProperty(display_, window_, XA_WM_NAME, utf8String_, 8, PropModeReplace, bytes,
                      length);
  x_->XFlush(display_);
}

bool X11WindowSystem::HasWindowManager() {
  return PropertyItems(root_, AtomNamed("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1).size() == 1;
}

bool X11WindowSystem::FullScreenNow() {
  const std::vector<long> states = PropertyItems(window_, netWmState_, XA_ATOM, 64);
  return std::find(states.begin(), states.end(), static_cast<long>(netWmStateFullScreen_)) !=
         states.end();
}

void X11WindowSystem::ToggleFullScreen() {
  if (window_ == 0) return;
  if (!HasWindowManager()) {
    // Nobody to ask: the window itself covers the screen, and goes back.
    if (!coveringScreen_) {
      Window child = 0;
      unsigned border = 0, depth = 0, width = 0, height = 0;
      int x = 0, y = 0;
      x_->XGetGeometry(display_, window_, &child, &x, &y, &width, &height, &border, &depth);
      savedX_ = x, savedY_ = y;
      savedWidth_ = static_cast<int>(width), savedHeight_ = static_cast<int>(height);
      x_->XMoveResizeWindow(display_, window_, 0, 0,
                            static_cast<unsigned>(DisplayWidth(display_, screen_)),
                            static_cast<unsigned>(DisplayHeight(display_, screen_)));
    } else {
      x_->XMoveResizeWindow(display_, window_, savedX_, savedY_,
                            static_cast<unsigned>(savedWidth_),
                            static_cast<unsigned>(savedHeight_));
    }
    coveringScreen_ = !coveringScreen_;
    x_->XFlush(display_);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = netWmState_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = FullScreenNow() ? 0 : 1;  // _NET_WM_STATE_REMOVE or _ADD
  event.xclient.data.l[1] = static_cast<long>(netWmStateFullScreen_);
  event.xclient.data.l[3] = 1;  // asked by an application
  x_->XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
  x_->XFlush(display_);
}

void X11WindowSystem::HidePointer() {
  pointerHidden_ = true;
  ApplyPointer();
}

void X11WindowSystem::ApplyPointer() {
  if (!pointerHidden_ || window_ == 0) return;
  if (blankCursor_ == 0) {
    static const char kNone[1] = {0};
    const Pixmap blank = x_->XCreateBitmapFromData(display_, window_, kNone, 1, 1);
    XColor black{};
    blankCursor_ = x_->XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    x_->XFreePixmap(display_, blank);
  }
  x_->XDefineCursor(display_, window_, blankCursor_);
  x_->XFlush(display_);
}

bool X11WindowSystem::PointerInWindow(int& x, int& y) {
  if (window_ == 0) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned mask = 0;
  if (!x_->XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &x, &y, &mask))
    return false;
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

WindowCanvas X11WindowSystem::Canvas() {
  if (window_ == 0 || width_ <= 0 || height_ <= 0) return {};
  XImage* image = pixels_.Image();
  if (image == nullptr || image->width != width_ || image->height != height_) {
    if (!pixels_.Make(width_, height_)) return {};
    image = pixels_.Image();
    ++generation_;
  }
  // The pixels are drawn into next: the server has read the last of them first.
  pixels_.AwaitRead();
  return {reinterpret_cast<std::uint8_t*>(image->data), image->bytes_per_line, width_, height_,
          generation_};
}

void X11WindowSystem::Send(const PixelRect* rects, int count) {
  const XImage* image = pixels_.Image();
  if (image == nullptr) return;
  sent_.clear();
  for (int i = 0; i < count; ++i) {
    const PixelRect& r = rects[i];
    const int left = std::max(r.X, 0), top = std::max(r.Y, 0);
    const int right = std::min(r.X + r.Width, image->width);
    const int bottom = std::min(r.Y + r.Height, image->height);
    if (right > left && bottom > top) sent_.push_back({left, top, right - left, bottom - top});
  }
  for (std::size_t i = 0; i < sent_.size(); ++i)
    pixels_.Put(window_, gc_, sent_[i].X, sent_[i].Y, static_cast<unsigned>(sent_[i].Width),
                static_cast<unsigned>(sent_[i].Height), i + 1 == sent_.size());
  x_->XFlush(display_);
}

std::unique_ptr<WindowSystem> StartX11WindowSystem(const std::string& windowClass,
                                                   std::string& whyNot) {
  // SDL_VIDEODRIVER chooses SDL's window and its driver (x11 among them, SDL's own).
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    whyNot = "SDL_VIDEODRIVER chooses SDL's window";
    return nullptr;
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    whyNot = "$DISPLAY is not set";
    return nullptr;
  }
  auto system = std::make_unique<X11WindowSystem>();
  if (!system->Start(windowClass, whyNot)) return nullptr;
  return system;
}

}  // namespace platform::display
