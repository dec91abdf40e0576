// The X window's pixels: an image of the window's size, in memory shared with the X server
// (MIT-SHM, from libXext, loaded with dlopen) when the server is on this machine, else in our
// own memory, sent through the connection. Sending from shared memory saves copying every
// changed pixel twice (into the connection, and out of it in the server).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/window/xlib_library.h"

#include <X11/extensions/XShm.h>

namespace platform::display {

class XlibPixels {
 public:
  // Shared memory is tried when the server is on this machine and has the extension.
  void Begin(::Display* display, Visual* visual, int depth);
  // An image of this size (the old one freed); false when there can be none.
  bool Make(int width, int height);
  void Free();
  XImage* Image() const { return image_; }
  bool Shared() const { return segmentId_ >= 0; }
  // Sends the rectangle to `drawable`; a shared image is read by the server when it gets to
  // the request, so AwaitRead() comes before the pixels are drawn into again.
  // `last`: the last of the frame's rectangles, whose completion a shared send asks for.
  void Put(Drawable drawable, GC gc, int x, int y, unsigned width, unsigned height, bool last);
  // Waits until the server has read what was sent from shared memory.
  void AwaitRead();
  // The completion event of a shared send: true when `event` was one.
  bool TakeCompletion(const XEvent& event);

 private:
  ::Display* display_ = nullptr;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  bool shared_ = false;
  int completionType_ = -1;
  XImage* image_ = nullptr;
  std::vector<std::uint32_t> own_;
  XShmSegmentInfo segment_{};
  int segmentId_ = -1;
  unsigned long lastShared_ = 0;  // the request number of the last shared send
};

}  // namespace platform::display
