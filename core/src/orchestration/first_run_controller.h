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
  // Shows or hides the sign-in sheet; closing it presents onboarding that waits for it.
  virtual void setShowLogin(bool show) = 0;
  // Hides onboarding (the screens only ever hide it this way).
  virtual void setShowOnboarding(bool show) = 0;
  virtual void completeOnboarding() = 0;
  // Onboarding again from its beginning.
  virtual void restartOnboarding() = 0;
  // Onboarding at its permission step.
  virtual void openPermissionsGuide() = 0;
  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
};

}  // namespace orvane
