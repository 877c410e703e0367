#pragma once

#include <QSystemTrayIcon>

#include "platform/src/os/status_tray.h"

namespace orvane::platform {

// The tray icon of the desktop (a status notifier item, or the XEmbed tray), through Qt.
class SystemStatusTray final : public StatusTray {
  Q_OBJECT

 public:
  explicit SystemStatusTray(QObject* parent = nullptr);

  void setIcon(const QIcon& icon) override { icon_.setIcon(icon); }
  void setToolTip(const QString& text) override { icon_.setToolTip(text); }
  void setVisible(bool visible) override { icon_.setVisible(visible); }
  void popUp(QMenu& menu) override;

 private:
  QSystemTrayIcon icon_;
};

}  // namespace orvane::platform
