#include "tests/support/private_x_server.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include "tests/support/child_process.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::testing {

namespace {

// Hang guards for starting the server and its window manager on a heavily loaded machine, not
// timing assertions: each wait ends as soon as its condition holds.
constexpr int kStartBoundMs = 60000;
constexpr int kPollMs = 20;
// How long a map request may go unanswered before the probe asks again.
constexpr int kMapRetryMs = 500;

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

// openbox names its check window early in its start, while it is still setting up: a map request
// that reaches it then is lost, and the window stays unmapped for good (seen on a loaded machine:
// the first test's window never appeared). It manages windows once a probe window it must map
// shows up; the probe asks again every kMapRetryMs, since an earlier request may have been lost.
bool windowManagerMapsWindows(Display* display, const QDeadlineTimer& deadline) {
  const int screen = DefaultScreen(display);
  const Window probe =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XSelectInput(display, probe, StructureNotifyMask);
  bool mapped = false;
  while (!mapped && !deadline.hasExpired()) {
    XMapWindow(display, probe);
    XFlush(display);
    QDeadlineTimer retry(kMapRetryMs);
    while (!mapped && !retry.hasExpired() && !deadline.hasExpired()) {
      XEvent event;
      if (XCheckTypedWindowEvent(display, probe, MapNotify, &event))
        mapped = true;
      else
        QThread::msleep(kPollMs);
    }
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  return mapped;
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
  // Xvfb picks a free display number itself and writes it to standard output once it accepts
  // clients: choosing a number here would race other tests starting a server at the same moment,
  // and the loser would connect to the winner's server.
  server_ = std::make_unique<QProcess>();
  server_->setProcessChannelMode(QProcess::SeparateChannels);
  server_->setReadChannel(QProcess::StandardOutput);
  server_->setStandardErrorFile(QProcess::nullDevice());
  // -noreset: by default the server resets when its last client goes (our readiness probe), and a
  // client connecting during that reset is refused.
  endWithTestProcess(*server_);
  server_->start(
      xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
             QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height()),
             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server_->waitForStarted(kStartBoundMs)) {
    failure_ = QStringLiteral("Xvfb did not start: ") + server_->errorString();
    return;
  }
  QDeadlineTimer deadline(kStartBoundMs);
  QByteArray announced;
  while (!announced.contains('\n') && server_->state() == QProcess::Running &&
         !deadline.hasExpired()) {
    server_->waitForReadyRead(kPollMs);
    announced += server_->readAllStandardOutput();
  }
  bool isNumber = false;
  const int number = announced.trimmed().toInt(&isNumber);
  if (!isNumber) {
    failure_ = QStringLiteral("Xvfb announced no display");
    stopChild(server_);
    return;
  }
  const QByteArray name = QStringLiteral(":%1").arg(number).toUtf8();
  if (Display* probe = XOpenDisplay(name.constData())) {
    XCloseDisplay(probe);
    display_ = name;
  } else {
    failure_ = QStringLiteral("Xvfb on %1 accepts no client").arg(QString::fromUtf8(name));
    stopChild(server_);
    return;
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
      stopChild(server_);
      return;
    }
    windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(display_));
    windowManager_->setProcessEnvironment(environment);
    endWithTestProcess(*windowManager_);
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
      ready = ready && windowManagerMapsWindows(display, deadline);
      if (display != nullptr)
        XCloseDisplay(display);
      XSetErrorHandler(previous);
    }
    if (!ready) {
      failure_ = QStringLiteral("openbox did not take over the display");
      display_.clear();
      stopChild(windowManager_);
      stopChild(server_);
      return;
    }
  }
}

PrivateXServer::~PrivateXServer() {
  stopChild(windowManager_);
  stopChild(server_);
}

}  // namespace orvane::testing
