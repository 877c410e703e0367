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

PrivateTrayHost::PrivateTrayHost() {
  const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
  if (trayer.isEmpty()) {
    failure_ = QStringLiteral("trayer is not installed");
    return;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    failure_ = QStringLiteral("no X display for the tray host");
    return;
  }
  trayer_ = std::make_unique<QProcess>();
  trayer_->setStandardOutputFile(QProcess::nullDevice());
  trayer_->setStandardErrorFile(QProcess::nullDevice());
  endWithTestProcess(*trayer_);
  trayer_->start(trayer,
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("32")});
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
