#include "tests/support/private_x_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::testing {

namespace {

// Hang guards for starting the server and its window manager on a heavily loaded machine, not
// timing assertions: each wait ends as soon as its condition holds.
constexpr int kStartBoundMs = 60000;
constexpr int kStopBoundMs = 5000;
constexpr int kPollMs = 20;
constexpr int kFirstDisplay = 150;
constexpr int kLastDisplay = 199;

bool displayTaken(int number) {
  return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
         QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

void stop(std::unique_ptr<QProcess>& process) {
  if (!process || process->state() == QProcess::NotRunning)
    return;
  process->terminate();
  if (!process->waitForFinished(kStopBoundMs)) {
    process->kill();
    process->waitForFinished(kStopBoundMs);
  }
}

// The window that `property` of `window` names, or None.
Window windowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr && format == 32 && items == 1)
    named = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
  if (data != nullptr)
    XFree(data);
  return named;
}

// An EWMH window manager is running once the root window names its check window and that
// window names itself.
bool windowManagerReady(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window child = windowProperty(display, DefaultRootWindow(display), check);
  return child != None && windowProperty(display, child, check) == child;
}

// The X errors of a probe of a half-started window manager are expected.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

PrivateXServer::PrivateXServer(Options options) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    failure_ = QStringLiteral("Xvfb is not installed");
    return;
  }
  for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
    if (displayTaken(number))
      continue;
    server_ = std::make_unique<QProcess>();
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_->start(
        xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_->waitForStarted(kStartBoundMs)) {
      failure_ = QStringLiteral("Xvfb did not start: ") + server_->errorString();
      return;
    }
    // Ready once a client can connect, not when the socket file appears.
    const QByteArray name = QStringLiteral(":%1").arg(number).toUtf8();
    QDeadlineTimer deadline(kStartBoundMs);
    Display* probe = nullptr;
    while (server_->state() == QProcess::Running && !deadline.hasExpired()) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
          (probe = XOpenDisplay(name.constData())) != nullptr)
        break;
      QThread::msleep(kPollMs);
    }
    if (probe != nullptr) {
      XCloseDisplay(probe);
      display_ = name;
      break;
    }
    stop(server_);  // lost a race for that number, or it never answered: try the next one
  }
  if (display_.isEmpty()) {
    if (failure_.isEmpty())
      failure_ = QStringLiteral("no free display number for Xvfb");
    return;
  }
  if (options.windowManager) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
      failure_ = QStringLiteral("openbox is not installed");
      display_.clear();
      stop(server_);
      return;
    }
    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(display_));
    windowManager_->setProcessEnvironment(environment);
    windowManager_->start(openbox, {});
    bool ready = false;
    if (windowManager_->waitForStarted(kStartBoundMs)) {
      XErrorHandler previous = XSetErrorHandler(&ignoreXError);
      Display* display = XOpenDisplay(display_.constData());
      QDeadlineTimer deadline(kStartBoundMs);
      while (display != nullptr && windowManager_->state() == QProcess::Running &&
             !deadline.hasExpired()) {
        if ((ready = windowManagerReady(display)))
          break;
        QThread::msleep(kPollMs);
      }
      if (display != nullptr)
        XCloseDisplay(display);
      XSetErrorHandler(previous);
    }
    if (!ready) {
      failure_ = QStringLiteral("openbox did not take over the display");
      display_.clear();
      stop(windowManager_);
      stop(server_);
      return;
    }
  }
}

PrivateXServer::~PrivateXServer() {
  stop(windowManager_);
  stop(server_);
}

}  // namespace orvane::testing
