#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/first_run_controller.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Turns the first-run decision into the flags the root view watches. Onboarding that follows
// the sign-in sheet is held back until the sheet closes and shown 350 ms later, so the sheet
// can finish closing. Live permission polling runs exactly while this controller shows
// onboarding.
class DefaultFirstRunController final : public FirstRunController {
  Q_OBJECT

 public:
  static constexpr Millis kOnboardingDelay{350};

  DefaultFirstRunController(Scheduler& scheduler, FirstRunHooks hooks);
  ~DefaultFirstRunController() override;

  FirstRunState state() const override { return state_; }
  void resolve(bool onboardingCompleted, bool requiredPermissionsGranted, bool signedIn) override;
  void setShowLogin(bool show) override;
  void setShowOnboarding(bool show) override;
  void completeOnboarding() override;
  void restartOnboarding() override;
  void openPermissionsGuide() override;
  QCoro::Task<void> dispose() override;

 private:
  void emitState(FirstRunState next);
  void presentPendingOnboarding();
  void startPolling();
  void stopPolling();

  Scheduler& scheduler_;
  FirstRunHooks hooks_;
  FirstRunState state_;
  TaskSlot presentation_;
  bool closed_ = false;
};

}  // namespace orvane
