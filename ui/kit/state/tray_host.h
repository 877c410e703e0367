#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include "ui/kit/state/tray_menu.h"

namespace orvane {

// Draws the menu-bar item that the tray controller describes: the native status item or a
// tray icon. Every operation completes without raising; a host logs its own failures.
class TrayHost {
 public:
  virtual ~TrayHost() = default;

  virtual QCoro::Task<void> setGlyph(QString symbolName, bool recording) = 0;
  virtual QCoro::Task<void> setTooltip(QString text) = 0;
  virtual QCoro::Task<void> setMenu(QList<TrayMenuEntry> entries) = 0;
  virtual QCoro::Task<void> setAppearance(bool dark) = 0;
  virtual QCoro::Task<void> destroy() = 0;
};

}  // namespace orvane
