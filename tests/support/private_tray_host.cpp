#include "tests/support/private_tray_host.h"

#include <QStandardPaths>

#include "tests/support/child_process.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace orvane::testing {

namespace {

// Hang guard for starting the tray host on a loaded machine, not a timing assertion.
constexpr int kStartBoundMs = 30000;

bool ownsTraySelection(Display* display) {
  const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.constData(), False);
  return XGetSelectionOwner(display, selection) != None;
}

}  // namespace

PrivateTrayHost::PrivateTrayHost(Options options) {
  const QByteArray& displayName = options.display;
  const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
  if (trayer.isEmpty()) {
    failure_ = QStringLiteral("trayer is not installed");
    return;
  }
  Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
  if (display == nullptr) {
    failure_ = QStringLiteral("no X display for the tray host");
    return;
  }
  trayer_ = std::make_unique<QProcess>();
  trayer_->setStandardOutputFile(QProcess::nullDevice());
  trayer_->setStandardErrorFile(QProcess::nullDevice());
  if (!displayName.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(displayName));
    trayer_->setProcessEnvironment(environment);
  }
  endWithTestProcess(*trayer_);
  QStringList arguments{QStringLiteral("--edge"),   QStringLiteral("top"),
                        QStringLiteral("--align"),  QStringLiteral("right"),
                        QStringLiteral("--height"), QStringLiteral("32")};
  // Only a panel of a fixed width reserves its edge.
  arguments << QStringLiteral("--widthtype")
            << (options.wholeEdge ? QStringLiteral("percent") : QStringLiteral("request"));
  // Its strut is set only when asked for, whatever its help says of the default.
  if (options.wholeEdge)
    arguments << QStringLiteral("--width") << QStringLiteral("100")
              << QStringLiteral("--SetDockType") << QStringLiteral("true")
              << QStringLiteral("--SetPartialStrut") << QStringLiteral("true");
  trayer_->start(trayer, arguments);
  const bool ready =
      trayer_->waitForStarted(kStartBoundMs) &&
      waitForReady(*trayer_, kStartBoundMs, [display] { return ownsTraySelection(display); });
  XCloseDisplay(display);
  if (!ready) {
    failure_ = QStringLiteral("trayer took no tray selection");
    stopChild(trayer_);
  }
}

PrivateTrayHost::~PrivateTrayHost() {
  stopChild(trayer_);
}

}  // namespace orvane::testing
