#pragma once

#include <QCoroTask>
#include <QObject>

#include "core/src/orchestration/first_run_state.h"

namespace orvane {

// Decides at start whether the sign-in sheet or onboarding shows.
class FirstRunController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~FirstRunController() override = default;

  virtual FirstRunState state() const = 0;
  virtual void resolve(bool onboardingCompleted, bool requiredPermissionsGranted,
                       bool signedIn) = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
