#include "host/window_activation.h"

#include <qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "host/reopen_channel.h"

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::window_activation {

namespace {

const QByteArray kTimeMarker = QByteArrayLiteral("_TIME");
// The protocol sends its messages in pieces of this many bytes.
constexpr qsizetype kMessagePiece = 20;
// The source of an activation request: an application acting for the user.
constexpr long kSourceApplication = 1;

Display* qtDisplay() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
}

// A window of ours that nobody sees, to send from or to take the time on.
Window hiddenWindow(Display* display, long eventMask) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = eventMask;
  return XCreateWindow(display, DefaultRootWindow(display), -100, -100, 1, 1, 0, CopyFromParent,
                       InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}

// The X server's time now: the time stamp of a property change of our own. On a connection of
// its own, whose events nobody else reads.
std::optional<std::uint32_t> serverTimeNow() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return std::nullopt;
  const Window window = hiddenWindow(display, PropertyChangeMask);
  const Atom property = XInternAtom(display, "_ORVANE_LAUNCH_TIME", False);
  XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, window, PropertyChangeMask, &event);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return static_cast<std::uint32_t>(event.xproperty.time);
}

std::optional<Window> windowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<Window> named;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1)
    named = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data != nullptr)
    XFree(data);
  return named;
}

// The user's last action in the window is the launch: the window manager weighs the activation
// against it. Qt keeps that time on a window of its own that it names on the main window.
void setUserTime(Display* display, Window window, std::uint32_t time) {
  const Atom userTimeWindow = XInternAtom(display, "_NET_WM_USER_TIME_WINDOW", False);
  const Window target = windowProperty(display, window, userTimeWindow).value_or(window);
  const long value = time;
  XChangeProperty(display, target, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
}

void requestActivation(Display* display, Window window, std::uint32_t time) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourceApplication;
  event.xclient.data.l[1] = static_cast<long>(time);
  event.xclient.data.l[2] = None;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// A message of the startup-notification protocol: to the root window, in pieces, the first
// marked as the beginning, the last holding the terminating nul.
void sendStartupMessage(Display* display, const QByteArray& message) {
  const Window sender = hiddenWindow(display, NoEventMask);
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  const QByteArray bytes = message + '\0';
  for (qsizetype offset = 0; offset < bytes.size(); offset += kMessagePiece) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = sender;
    event.xclient.message_type = offset == 0 ? begin : more;
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, bytes.constData() + offset,
                std::size_t(std::min(kMessagePiece, bytes.size() - offset)));
    XSendEvent(display, DefaultRootWindow(display), False, PropertyChangeMask, &event);
  }
  XDestroyWindow(display, sender);
}

}  // namespace

std::optional<std::uint32_t> startupIdTime(const QByteArray& startupId) {
  const qsizetype marker = startupId.lastIndexOf(kTimeMarker);
  if (marker < 0)
    return std::nullopt;
  const QByteArray digits = startupId.mid(marker + kTimeMarker.size());
  if (digits.isEmpty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  bool ok = false;
  const qulonglong time = digits.toULongLong(&ok);
  if (!ok || time == 0 || time > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<std::uint32_t>(time);
}

QByteArray launchStartupId(const QByteArray& given) {
  if (reopen_channel::isStartupId(given))
    return given;
  const std::optional<std::uint32_t> now = serverTimeNow();
  if (!now)
    return {};
  return QByteArrayLiteral("Orvane-") + QByteArray::number(QCoreApplication::applicationPid()) +
         kTimeMarker + QByteArray::number(*now);
}

QByteArray removeMessage(const QByteArray& startupId) {
  // A value with a space, a quote or a backslash goes in quotes, those two escaped.
  if (!startupId.contains(' ') && !startupId.contains('"') && !startupId.contains('\\'))
    return QByteArrayLiteral("remove: ID=") + startupId;
  QByteArray quoted;
  for (const char c : startupId) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return QByteArrayLiteral("remove: ID=\"") + quoted + '"';
}

void bringForward(QWidget& window, const QByteArray& startupId) {
  // A minimised window comes back as it was (maximised stays maximised); a hidden one is shown.
  if (window.isMinimized())
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  Display* display = qtDisplay();
  const std::optional<std::uint32_t> time = startupIdTime(startupId);
  if (display != nullptr && time) {
    const auto id = static_cast<Window>(window.winId());
    setUserTime(display, id, *time);
    requestActivation(display, id, *time);
  } else {
    window.activateWindow();
  }
  if (display != nullptr && !startupId.isEmpty())
    sendStartupMessage(display, removeMessage(startupId));
  if (display != nullptr)
    XFlush(display);
}

}  // namespace orvane::window_activation
