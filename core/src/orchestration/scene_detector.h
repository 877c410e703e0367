#pragma once

#include <QCoroTask>
#include <QObject>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"

namespace orvane {

// Decides which writing scene applies, following the foreground application.
class SceneDetector : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~SceneDetector() override = default;

  virtual Shared<SceneSelection> selection() const = 0;

  virtual QCoro::Task<void> start() = 0;
  // Reads the foreground application again (right before a dictation starts).
  virtual QCoro::Task<void> refreshForeground() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
