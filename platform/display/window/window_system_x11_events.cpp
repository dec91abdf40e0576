// The X window's events in the window's terms, and the wait for them: poll() on the connection
// and on the pipe that Wake writes to, so that a waiting program sleeps.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display/window/window_system_x11.h"
#include "platform/display/window/xlib_keys.h"

namespace platform::display {
namespace {

// The UTF-8 bytes of a Latin-1 string (XLookupString's text without an input method).
std::string Latin1ToUtf8(const char* text, int length) {
  std::string utf8;
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

void X11WindowSystem::TranslateKey(XKeyEvent& key, bool filtered) {
  WindowEvent event;
  event.Milliseconds = static_cast<std::uint32_t>(key.time);
  // NOTE: an input method on a server of its own keeps every key and sends it back (the same
  // key at the same time): the key went down once.
  const bool sentBack = !filtered && key.keycode == keptKeycode_ && key.time == keptTime_;
  keptKeycode_ = 0;
  if (filtered) {
    keptKeycode_ = key.keycode;
    keptTime_ = key.time;
  }
  if (key.keycode != 0 && !sentBack) {
    const MappedKey mapped = MapXKey(key.keycode, x_->XLookupKeysym(&key, 0), key.state);
    event.Type = WindowEvent::Kind::KeyDown;
    event.Scancode = mapped.Scancode;
    event.Keycode = mapped.Keycode;
    event.Modifiers = mapped.Modifiers;
    event.Repeat = key.keycode < keysDown_.size() && keysDown_.test(key.keycode);
    if (key.keycode < keysDown_.size()) keysDown_.set(key.keycode);
    pending_.push_back(event);
  }
  // NOTE: a key the input method keeps (a dead key, the start of a composition) types nothing
  // yet; what it composes comes later, in a key event of its own.
  if (filtered) return;
  char text[sizeof event.Text] = {};
  int length = 0;
  KeySym keysym = 0;
  if (ic_ != nullptr) {
    Status status = 0;
    length = x_->Xutf8LookupString(ic_, &key, text, sizeof text - 1, &keysym, &status);
    if (status != XLookupChars && status != XLookupBoth) length = 0;
  } else {
    char latin1[sizeof text / 2] = {};
    length = x_->XLookupString(&key, latin1, sizeof latin1 - 1, &keysym, nullptr);
    const std::string utf8 = Latin1ToUtf8(latin1, std::max(length, 0));
    length = static_cast<int>(std::min(utf8.size(), sizeof text - 1));
    std::memcpy(text, utf8.data(), static_cast<std::size_t>(length));
  }
  // Control characters (Enter, Tab, Ctrl+letter) are keys, not text.
  const auto first = static_cast<unsigned char>(text[0]);
  if (length <= 0 || first < 0x20 || first == 0x7F) return;
  WindowEvent typed;
  typed.Type = WindowEvent::Kind::Text;
  typed.Milliseconds = event.Milliseconds;
  std::memcpy(typed.Text, text, static_cast<std::size_t>(length));
  pending_.push_back(typed);
}

void X11WindowSystem::Translate(XEvent& xevent) {
  if (pixels_.TakeCompletion(xevent)) return;
  const bool filtered = x_->XFilterEvent(&xevent, None) == True;
  if (xevent.xany.window != window_) return;
  WindowEvent event;
  switch (xevent.type) {
    case KeyPress:
      TranslateKey(xevent.xkey, filtered);
      return;
    case KeyRelease:
      if (xevent.xkey.keycode < keysDown_.size()) keysDown_.reset(xevent.xkey.keycode);
      return;
    case ButtonPress:
    case ButtonRelease:
      event.Button = DriverButtonOfX(xevent.xbutton.button);
      if (event.Button == 0) return;
      event.Type = xevent.type == ButtonPress ? WindowEvent::Kind::ButtonDown
                                              : WindowEvent::Kind::ButtonUp;
      event.X = xevent.xbutton.x;
      event.Y = xevent.xbutton.y;
      break;
    case MotionNotify:
      event.Type = WindowEvent::Kind::MouseMove;
      event.X = xevent.xmotion.x;
      event.Y = xevent.xmotion.y;
      event.Buttons = DriverButtonsOfXState(xevent.xmotion.state);
      break;
    case MapNotify:
      DropPictureBackground();
      return;
    case Expose:
      if (xevent.xexpose.count != 0) return;
      event.Type = WindowEvent::Kind::Exposed;
      break;
    case ConfigureNotify:
      if (xevent.xconfigure.width == width_ && xevent.xconfigure.height == height_) return;
      width_ = xevent.xconfigure.width;
      height_ = xevent.xconfigure.height;
      event.Type = WindowEvent::Kind::Resized;
      break;
    case FocusIn:
    case FocusOut:
      // A grab's focus changes (a desktop's global key) are not the window's own.
      if (xevent.xfocus.mode == NotifyGrab || xevent.xfocus.mode == NotifyUngrab ||
          xevent.xfocus.detail == NotifyInferior || xevent.xfocus.detail == NotifyPointer)
        return;
      if (xevent.type == FocusIn) {
        if (ic_ != nullptr) x_->XSetICFocus(ic_);
        event.Type = WindowEvent::Kind::FocusGained;
      } else {
        if (ic_ != nullptr) x_->XUnsetICFocus(ic_);
        keysDown_.reset();
        event.Type = WindowEvent::Kind::FocusLost;
      }
      break;
    case ClientMessage:
      if (xevent.xclient.message_type != wmProtocols_ || xevent.xclient.format != 32 ||
          static_cast<Atom>(xevent.xclient.data.l[0]) != wmDeleteWindow_)
        return;
      event.Type = WindowEvent::Kind::Close;
      break;
    default:
      return;
  }
  pending_.push_back(event);
}

bool X11WindowSystem::NextEvent(WindowEvent& event, int timeoutMilliseconds) {
  for (;;) {
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return true;
    }
    // NOTE: XPending sends what Xlib holds back and reads what the server sent, so that a
    // wait below is only for what is not here yet.
    while (pending_.empty() && x_->XPending(display_) > 0) {
      XEvent xevent;
      x_->XNextEvent(display_, &xevent);
      Translate(xevent);
    }
    if (!pending_.empty()) continue;
    if (timeoutMilliseconds == 0) return false;
    pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    const int ready = poll(waits, 2, timeoutMilliseconds);
    if (ready <= 0) return false;
    if (waits[1].revents != 0) {
      char drained[64];
      while (read(wakeRead_, drained, sizeof drained) > 0) {
      }
      return false;
    }
    // What came may be no event at all (a reply, part of one): looked at once more, no wait.
    timeoutMilliseconds = 0;
  }
}

void X11WindowSystem::Wake() {
  if (wakeWrite_ < 0) return;
  const char byte = 1;
  // NOTE: a full pipe already holds a wake.
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

}  // namespace platform::display
