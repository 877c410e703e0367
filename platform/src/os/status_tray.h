#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;

namespace orvane::platform {

// The icon in the desktop's system tray. Behind an interface because a test X server has no
// tray host: tests use the stand-in (tests/support/platform/fake_status_tray.h).
class StatusTray : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~StatusTray() override = default;

  virtual void setIcon(const QIcon& icon) = 0;
  // An empty text clears the tooltip.
  virtual void setToolTip(const QString& text) = 0;
  virtual void setVisible(bool visible) = 0;
  // Opens `menu` where the tray was clicked.
  virtual void popUp(QMenu& menu) = 0;

 signals:
  // "left" for a primary click, "right" for a context click.
  void clicked(const QString& button);
};

}  // namespace orvane::platform
