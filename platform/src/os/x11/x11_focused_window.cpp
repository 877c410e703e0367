/*
 * Finds the focused window and turns its place on the server into Qt coordinates. All window
 * requests run inside x11FirstError, so a window that vanishes between two of them becomes an
 * empty result. The frame also stays empty when there is no window or a request fails, and one
 * check after the trap covers these cases.
 */
#include "platform/src/os/x11/x11_focused_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QScreen>

#include "platform/src/os/x11/x11_error_trap.h"

// After Qt: Xlib defines macros (None, Bool) that Qt's headers also use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::platform {

namespace {

Window activeWindow(Display* display, Window root) {
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window window = None;
  // Xlib hands over 32-bit items as an array of unsigned long, also where long has 64 bits, hence
  // the cast below.
  if (XGetWindowProperty(display, root, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &data) == Success &&
      data != nullptr && format == 32 && count == 1)
    window = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr)
    XFree(data);
  if (window != None)
    return window;
  // No window manager that says: the focus itself, unless it is the root or nothing.
  int revert = 0;
  XGetInputFocus(display, &window, &revert);
  return window == PointerRoot || window == root ? None : window;
}

}  // namespace

std::optional<QRect> x11FocusedWindowFrame() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr)
    return std::nullopt;
  const Window root = DefaultRootWindow(display);
  QRect frame;
  const int error = x11FirstError(display, [&] {
    const Window window = activeWindow(display, root);
    if (window == None)
      return;
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame, so the window's origin is translated to the root instead.
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0)
      frame = QRect(x, y, attributes.width, attributes.height);
  });
  if (error != 0 || frame.isEmpty())
    return std::nullopt;
  // The server counts device pixels, Qt's screens logical ones.
  const QScreen* primary = QGuiApplication::primaryScreen();
  const qreal ratio = primary != nullptr ? primary->devicePixelRatio() : 1.0;
  // Rounds outwards so that the window stays covered: at ratio 2, x 101 and width 801 become 50.5
  // and 400.5, then 50 and 401.
  if (ratio > 0 && ratio != 1.0)
    frame = QRect(
        QRectF(frame.x() / ratio, frame.y() / ratio, frame.width() / ratio, frame.height() / ratio)
            .toAlignedRect());
  return frame;
}

}  // namespace orvane::platform
