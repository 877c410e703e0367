#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "bridge/src/adapters/app_shell_values.h"

namespace orvane {

// The whole menu-bar item as the native application shell draws it.
struct StatusItem {
  QString symbolName;
  std::optional<QString> tooltip;
  bool recording = false;
  bool dark = false;
  QList<StatusItemMenuEntry> menu;

  bool operator==(const StatusItem&) const = default;
};

// The native status item as the native application shell offers it: the whole item applied at
// once ("statusItemApply"), removed ("statusItemDestroy"), and the ids of chosen entries
// ("statusItemCommand" events). `PlatformStatusItemShell` implements it over the channel.
class StatusItemShell : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~StatusItemShell() override = default;

  virtual QCoro::Task<void> statusItemApply(StatusItem item) = 0;
  virtual QCoro::Task<void> statusItemDestroy() = 0;

 signals:
  void statusItemCommand(const QString& id);
  // The command stream failed.
  void statusItemCommandFailed(const QString& error);
};

}  // namespace orvane
