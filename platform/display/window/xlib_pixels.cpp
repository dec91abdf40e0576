// The X window's image, in shared memory where the server can read it, else in our own.
#include "platform/display/window/xlib_pixels.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <string>

namespace platform::display {
namespace {

// MIT-SHM's functions, from libXext.
struct XextFunctions {
  decltype(&::XShmQueryExtension) XShmQueryExtension = nullptr;
  decltype(&::XShmGetEventBase) XShmGetEventBase = nullptr;
  decltype(&::XShmCreateImage) XShmCreateImage = nullptr;
  decltype(&::XShmAttach) XShmAttach = nullptr;
  decltype(&::XShmDetach) XShmDetach = nullptr;
  decltype(&::XShmPutImage) XShmPutImage = nullptr;
};

XextFunctions xext;

bool LoadXext() {
  static const bool loaded = [] {
    void* library = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    XextFunctions found;
#define SUITE_XEXT_FIND(name)                                                  \
  found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));     \
  if (found.name == nullptr) return false;
    SUITE_XEXT_FIND(XShmQueryExtension)
    SUITE_XEXT_FIND(XShmGetEventBase)
    SUITE_XEXT_FIND(XShmCreateImage)
    SUITE_XEXT_FIND(XShmAttach)
    SUITE_XEXT_FIND(XShmDetach)
    SUITE_XEXT_FIND(XShmPutImage)
#undef SUITE_XEXT_FIND
    xext = found;
    return true;
  }();
  return loaded;
}

// A server on this machine, reached through a local socket: the only one that can share
// memory with us.
bool LocalServer(::Display* display) {
  const std::string name = DisplayString(display);
  return name.rfind(":", 0) == 0 || name.rfind("unix:", 0) == 0;
}

bool LittleEndianHost() {
  const std::uint16_t one = 1;
  std::uint8_t first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// NOTE: an attach the server refuses (a server in another container, say) is an X error; it is
// caught here while the attach is tried, rather than stopping the program as other errors do.
bool attachRefused = false;
int OnAttachError(::Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

}  // namespace

void XlibPixels::Begin(::Display* display, Visual* visual, int depth) {
  display_ = display;
  visual_ = visual;
  depth_ = depth;
  shared_ = LocalServer(display) && LoadXext() && xext.XShmQueryExtension(display);
  if (shared_) completionType_ = xext.XShmGetEventBase(display) + ShmCompletion;
}

void XlibPixels::Free() {
  if (image_ == nullptr) return;
  const XlibFunctions& x = Xlib();
  if (segmentId_ >= 0) {
    AwaitRead();
    xext.XShmDetach(display_, &segment_);
    x.XSync(display_, False);
    shmdt(segment_.shmaddr);
    segmentId_ = -1;
  }
  // NOTE: the pixels are ours (own_ or the shared segment); XDestroyImage would free them.
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  own_ = {};
}

bool XlibPixels::Make(int width, int height) {
  Free();
  const XlibFunctions& x = Xlib();
  const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
  if (shared_) {
    image_ = xext.XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap,
                                  nullptr, &segment_, w, h);
    if (image_ != nullptr && image_->bits_per_pixel == 32) {
      const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * h;
      segmentId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      void* memory = segmentId_ >= 0 ? shmat(segmentId_, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (memory != reinterpret_cast<void*>(-1)) {
        segment_.shmid = segmentId_;
        segment_.shmaddr = image_->data = static_cast<char*>(memory);
        segment_.readOnly = True;
        attachRefused = false;
        const auto before = x.XSetErrorHandler(OnAttachError);
        xext.XShmAttach(display_, &segment_);
        x.XSync(display_, False);
        x.XSetErrorHandler(before);
        // Gone once both sides have let go of it, whatever way the program ends.
        shmctl(segmentId_, IPC_RMID, nullptr);
        if (!attachRefused) return true;
        shmdt(memory);
      } else if (segmentId_ >= 0) {
        shmctl(segmentId_, IPC_RMID, nullptr);
      }
      segmentId_ = -1;
    }
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
    // Refused once, never asked again.
    shared_ = false;
  }
  own_.assign(static_cast<std::size_t>(width) * height, 0);
  image_ = x.XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(own_.data()), w, h, 32, width * 4);
  if (image_ == nullptr || image_->bits_per_pixel != 32) {
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
    own_ = {};
    return false;
  }
  // The words as this machine holds them; Xlib swaps them for a server of the other order.
  image_->byte_order = LittleEndianHost() ? LSBFirst : MSBFirst;
  return true;
}

void XlibPixels::Put(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height,
                     bool last) {
  if (segmentId_ >= 0) {
    // NOTE: the last with a completion event, which tells Xlib how far the server has got
    // (one for each rectangle would cost more to read than the rectangles to send).
    xext.XShmPutImage(display_, drawable, gc, image_, x, y, x, y, width, height,
                      last ? True : False);
    if (last) lastShared_ = NextRequest(display_) - 1;
  } else {
    Xlib().XPutImage(display_, drawable, gc, image_, x, y, x, y, width, height);
  }
}

bool XlibPixels::TakeCompletion(const XEvent& event) {
  return completionType_ >= 0 && event.type == completionType_;
}

void XlibPixels::AwaitRead() {
  // The server has read the pixels of every request up to the last it has answered.
  if (lastShared_ == 0 || LastKnownRequestProcessed(display_) >= lastShared_) return;
  Xlib().XSync(display_, False);
}

}  // namespace platform::display
