/*
 * Plays the first-run flow without its logic. Calls are logged, and only resolve() and
 * setShowLogin() change the state, through showLogin, and then emit changed(). The onboarding
 * calls just leave a log line, so state() reads the same after them. The hooks passed in are
 * stored in a public field and not invoked here.
 */
#pragma once

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/first_run_controller.h"
#include "tests/support/call_log.h"

namespace orvane::test {

// Records the facts it is resolved with; shows the sign-in sheet when not signed in.
class FakeFirstRunController final : public FirstRunController {
  Q_OBJECT

 public:
  FakeFirstRunController(CallLog& log, FirstRunHooks hooks) : hooks(std::move(hooks)), log_(log) {}

  FirstRunState state() const override { return current; }
  void resolve(bool onboardingCompleted, bool requiredPermissionsGranted, bool signedIn) override {
    log_.add(QStringLiteral("firstRun.resolve"));
    // Overwritten by each call, so it holds the facts of the last resolve() and is empty until the
    // first one.
    resolvedWith = {onboardingCompleted, requiredPermissionsGranted, signedIn};
    // Depends on signedIn alone: resolve(false, false, true) hides the sheet though onboarding is
    // not completed.
    current.showLogin = !signedIn;
    emit changed();
  }
  void setShowLogin(bool show) override {
    // The argument becomes part of the log line, so showing gives "firstRun.setShowLogin.true" and
    // a test can tell the two directions apart.
    log_.add(QStringLiteral("firstRun.setShowLogin.") +
             (show ? QStringLiteral("true") : QStringLiteral("false")));
    current.showLogin = show;
    emit changed();
  }
  void setShowOnboarding(bool show) override {
    log_.add(QStringLiteral("firstRun.setShowOnboarding.") +
             (show ? QStringLiteral("true") : QStringLiteral("false")));
  }
  void completeOnboarding() override { log_.add(QStringLiteral("firstRun.completeOnboarding")); }
  void restartOnboarding() override { log_.add(QStringLiteral("firstRun.restartOnboarding")); }
  void openPermissionsGuide() override {
    log_.add(QStringLiteral("firstRun.openPermissionsGuide"));
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("firstRun.dispose"));
    co_return;
  }

  struct Facts {
    bool onboardingCompleted;
    bool requiredPermissionsGranted;
    bool signedIn;
    bool operator==(const Facts&) const = default;
  };

  FirstRunHooks hooks;
  FirstRunState current;
  std::optional<Facts> resolvedWith;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
