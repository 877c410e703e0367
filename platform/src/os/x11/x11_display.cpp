/*
 * Opens an X connection, records what its server supports and passes its events to the registered
 * handlers. Events arrive in two ways: the socket notifier calls dispatchPending when data comes
 * in, and scheduleDispatch covers events that Xlib already read while it waited for a reply. Code
 * that makes such a round trip on this connection should call scheduleDispatch afterwards, or
 * those events may wait for the next socket activity.
 */
#include "platform/src/os/x11/x11_display.h"

#include <QSocketNotifier>
#include <mutex>

#include "core/src/util/logger.h"
#include "platform/src/os/opened_once.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace orvane::platform {

namespace {

constexpr int kXInputMajor = 2;
constexpr int kXInputMinor = 1;

// Xlib's default handler ends the process on any error, and a window may go away between
// reading the active window and reading its properties. Errors are logged instead; every call
// here checks its own result.
int logXError(Display* display, XErrorEvent* error) {
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof(text));
  Logger(QStringLiteral("orvane.x11"))
      .fine(QStringLiteral("X error %1 (request %2): %3")
                .arg(error->error_code)
                .arg(error->request_code)
                .arg(QString::fromLocal8Bit(text)));
  return 0;
}

bool askXInput21(Display* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
    return false;
  // Both values go in as the version wanted and come back as the server's answer: 2.1 passes, 2.0
  // fails on the minor number.
  int major = kXInputMajor;
  int minor = kXInputMinor;
  if (XIQueryVersion(display, &major, &minor) != Success)
    return false;
  return major > kXInputMajor || (major == kXInputMajor && minor >= kXInputMinor);
}

}  // namespace

std::shared_ptr<X11Display> X11Display::open(const QByteArray& name) {
  static std::once_flag handlerInstalled;
  // The handler belongs to the process, not to a connection, so one installation before the first
  // open covers them all.
  std::call_once(handlerInstalled, [] { XSetErrorHandler(&logXError); });
  Display* display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
  if (display == nullptr)
    return nullptr;
  return std::shared_ptr<X11Display>(new X11Display(display));
}

X11Display::X11Display(Display* display) : display_(display) {
  root_ = DefaultRootWindow(display_);
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
  xinput21_ = askXInput21(display_);
  auto* notifier = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &X11Display::dispatchPending);
}

X11Display::~X11Display() {
  XCloseDisplay(display_);
}

unsigned long X11Display::atom(const char* name) {
  const QByteArray key(name);
  auto found = atoms_.constFind(key);
  if (found != atoms_.constEnd())
    return *found;
  // False creates the atom when the server does not have it yet. The cache saves a round trip on
  // later calls.
  const Atom interned = XInternAtom(display_, name, False);
  atoms_.insert(key, interned);
  return interned;
}

void X11Display::addEventHandler(EventHandler handler) {
  handlers_.push_back(std::move(handler));
}

void X11Display::dispatchPending() {
  // The queue is asked again after each event, so events that a handler's own requests pull in are
  // handled in the same pass. A handler must not call addEventHandler, since a growing vector
  // would break the inner loop.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    for (const EventHandler& handler : handlers_)
      handler(event);
  }
}

std::function<std::shared_ptr<X11Display>()> sharedX11Display() {
  return openedOnce<X11Display>([] { return X11Display::open(); });
}

void X11Display::scheduleDispatch() {
  // QueuedAlready looks only at Xlib's queue and does not touch the socket. The queued call keeps
  // handlers from running inside the caller's request.
  if (XEventsQueued(display_, QueuedAlready) > 0)
    QMetaObject::invokeMethod(this, &X11Display::dispatchPending, Qt::QueuedConnection);
}

}  // namespace orvane::platform
