#pragma once

#include <QCoroTask>
#include <QObject>

#include "engine/src/encodable_value.h"

namespace orvane {

// The native status item as the native application shell offers it: the whole item applied at
// once ("statusItemApply"), removed ("statusItemDestroy"), and the ids of chosen entries
// ("statusItemCommand" events). The runtime's application-shell adapter implements it where
// the native side declares the shell's methods.
class StatusItemShell : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~StatusItemShell() override = default;

  virtual QCoro::Task<void> statusItemApply(engine::EncodableMap item) = 0;
  virtual QCoro::Task<void> statusItemDestroy() = 0;

 signals:
  void statusItemCommand(const QString& id);
  // The command stream failed.
  void statusItemCommandFailed(const QString& error);
};

}  // namespace orvane
