#include "platform/src/os/freedesktop/system_status_tray.h"

#include <QCursor>
#include <QMenu>

namespace orvane::platform {

SystemStatusTray::SystemStatusTray(QObject* parent) : StatusTray(parent) {
  // No context menu is set: both buttons report first, then open the same menu.
  connect(&icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
              emit clicked(QStringLiteral("left"));
            else if (reason == QSystemTrayIcon::Context)
              emit clicked(QStringLiteral("right"));
          });
}

void SystemStatusTray::popUp(QMenu& menu) {
  menu.popup(QCursor::pos());
}

}  // namespace orvane::platform
