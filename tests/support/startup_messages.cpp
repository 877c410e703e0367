/*
 * Listens on the X root window for startup messages, which arrive cut into client messages of 20
 * bytes, and joins them again. Events wait in the connection's queue until received() is called.
 * Without a display the list stays empty.
 */
#include "tests/support/startup_messages.h"

#include <X11/Xlib.h>

namespace orvane::testing {

StartupMessages::StartupMessages(const QByteArray& displayName)
    : display_(XOpenDisplay(displayName.constData())) {
  if (display_ == nullptr)
    return;
  begin_ = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
  more_ = XInternAtom(display_, "_NET_STARTUP_INFO", False);
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
  // Makes sure the server has handled the selection before the constructor returns, so later
  // broadcasts are not missed.
  XSync(display_, False);
}

StartupMessages::~StartupMessages() {
  if (display_ != nullptr)
    XCloseDisplay(display_);
}

const QList<QByteArray>& StartupMessages::received() {
  while (display_ != nullptr && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != ClientMessage || event.xclient.format != 8 ||
        (event.xclient.message_type != begin_ && event.xclient.message_type != more_))
      continue;
    // Kept per window, so messages from different senders may interleave.
    QByteArray& pending = pending_[event.xclient.window];
    if (event.xclient.message_type == begin_)
      pending.clear();
    pending.append(event.xclient.data.b, sizeof(event.xclient.data.b));
    // The zero byte ends a message: 45 characters and their terminator take three events, and the
    // padding is cut off.
    const qsizetype end = pending.indexOf('\0');
    if (end >= 0) {
      messages_.append(pending.left(end));
      pending_.erase(event.xclient.window);
    }
  }
  return messages_;
}

}  // namespace orvane::testing
