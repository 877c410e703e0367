#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

#include "core/src/ports/foreground_app.h"

namespace orvane {

// The application in front. Callers treat a failure as data (no foreground application).
class ForegroundContext : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QCoro::Task<std::optional<ForegroundApp>> current() = 0;

 signals:
  // One per change of the foreground application; nothing when none could be told.
  void changed(const std::optional<orvane::ForegroundApp>& app);
};

}  // namespace orvane
