#include "tests/support/program_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::testing {

namespace {

// Client windows lie at most this deep below the root: in a frame, in a frame's border.
constexpr int kSearchDepth = 3;

qint64 windowPid(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == None)
    return -1;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  qint64 pid = -1;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && items == 1 && format == 32)
    pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr)
    XFree(data);
  return pid;
}

QString windowName(Display* display, Window window) {
  char* name = nullptr;
  QString text;
  if (XFetchName(display, window, &name) != 0 && name != nullptr)
    text = QString::fromUtf8(name);
  if (name != nullptr)
    XFree(name);
  return text;
}

// Calls `visit` for every window below `parent`, `depth` levels down.
void walk(Display* display, Window parent, int depth, const std::function<void(Window)>& visit) {
  if (depth == 0)
    return;
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
    return;
  for (unsigned int i = 0; i < count; ++i) {
    visit(children[i]);
    walk(display, children[i], depth - 1, visit);
  }
  if (children != nullptr)
    XFree(children);
}

// The window manager's announced frame around `window` (left, right, top, bottom).
std::optional<QMargins> frameExtents(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (property == None)
    return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<QMargins> frame;
  if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && items == 4 && format == 32) {
    const auto* sides = reinterpret_cast<const long*>(data);
    frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
  }
  if (data != nullptr)
    XFree(data);
  return frame;
}

// The X errors of windows that vanish while they are looked at are expected.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

// How often a condition on another process is looked at.
constexpr int kPollMs = 20;

}  // namespace

bool pollUntil(const std::function<bool()>& condition, int guardMs) {
  QElapsedTimer guard;
  guard.start();
  while (!condition()) {
    if (guard.elapsed() > guardMs)
      return false;
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    QThread::msleep(kPollMs);
  }
  return true;
}

ProgramWindows::ProgramWindows() : display_(XOpenDisplay(nullptr)) {}

ProgramWindows::ProgramWindows(const QByteArray& display)
    : display_(XOpenDisplay(display.constData())) {}

ProgramWindows::~ProgramWindows() {
  if (display_ != nullptr)
    XCloseDisplay(display_);
}

std::optional<ProgramWindow> ProgramWindows::find(qint64 pid, const QString& title) {
  if (display_ == nullptr)
    return std::nullopt;
  XErrorHandler previous = XSetErrorHandler(&ignoreXError);
  XSync(display_, False);
  std::optional<ProgramWindow> found;
  walk(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    if (found || windowPid(display_, window) != pid || windowName(display_, window) != title)
      return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0)
      return;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    found = ProgramWindow{window, QPoint(x, y), QSize(attributes.width, attributes.height),
                          attributes.map_state == IsViewable, frameExtents(display_, window)};
  });
  XSync(display_, False);
  XSetErrorHandler(previous);
  return found;
}

int ProgramWindows::viewableCount(qint64 pid) {
  if (display_ == nullptr)
    return 0;
  XErrorHandler previous = XSetErrorHandler(&ignoreXError);
  XSync(display_, False);
  int count = 0;
  walk(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    XWindowAttributes attributes;
    if (windowPid(display_, window) == pid && XGetWindowAttributes(display_, window, &attributes) &&
        attributes.map_state == IsViewable)
      ++count;
  });
  XSync(display_, False);
  XSetErrorHandler(previous);
  return count;
}

void ProgramWindows::requestClose(unsigned long window) {
  if (display_ == nullptr)
    return;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

std::optional<std::uint32_t> ProgramWindows::pixel(unsigned long window, QPoint at) {
  if (display_ == nullptr)
    return std::nullopt;
  XErrorHandler previous = XSetErrorHandler(&ignoreXError);
  XImage* image = XGetImage(display_, window, at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
  XSync(display_, False);
  XSetErrorHandler(previous);
  if (image == nullptr)
    return std::nullopt;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // The 24-bit true-colour visual of the test servers.
  return static_cast<std::uint32_t>(value & 0xFFFFFF);
}

ProgramWindows::Pixels ProgramWindows::grab(unsigned long window) {
  if (display_ == nullptr)
    return {};
  XErrorHandler previous = XSetErrorHandler(&ignoreXError);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display_, window, &attributes) != 0)
    image = XGetImage(display_, window, 0, 0, unsigned(attributes.width),
                      unsigned(attributes.height), AllPlanes, ZPixmap);
  XSync(display_, False);
  XSetErrorHandler(previous);
  if (image == nullptr)
    return {};
  Pixels pixels{QSize(image->width, image->height), {}};
  pixels.rgb.reserve(std::size_t(image->width) * std::size_t(image->height));
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      pixels.rgb.push_back(std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return pixels;
}

QSize ProgramWindows::screenSize() {
  if (display_ == nullptr)
    return {};
  const int screen = DefaultScreen(display_);
  return QSize(DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

}  // namespace orvane::testing
