/*
 * Turns the outcome of the first-run decision, and later requests to show or hide things, into
 * changes of one state value. Each change works on a copy of `state_` and hands it to `emitState`,
 * which stores it and signals `changed`. The login outcome only marks onboarding as pending;
 * closing the login sheet then uses up that mark and arms a delayed task that shows onboarding.
 * The methods that show or hide onboarding also call the polling hooks, after the state is stored.
 */
#include "core/src/orchestration/default_first_run_controller.h"

#include "core/src/orchestration/first_run_flow.h"
#include "core/src/orchestration/overloaded.h"

namespace orvane {

DefaultFirstRunController::DefaultFirstRunController(Scheduler& scheduler, FirstRunHooks hooks)
    : scheduler_(scheduler), hooks_(std::move(hooks)) {}

// The delayed task captures `this`, so it must not outlive the controller, even when `dispose`
// never ran.
DefaultFirstRunController::~DefaultFirstRunController() {
  presentation_.cancel();
}

void DefaultFirstRunController::resolve(bool onboardingCompleted, bool requiredPermissionsGranted,
                                        bool signedIn) {
  const FirstRunFlow flow =
      nextFirstRunFlow(onboardingCompleted, requiredPermissionsGranted, signedIn);
  FirstRunState next = state_;
  std::visit(Overloaded{
                 [&](const FirstRunNothing&) {
                   // Only the pending mark is dropped; a login sheet or onboarding already showing
                   // stays up.
                   next.onboardingPending = false;
                   emitState(next);
                 },
                 [&](const FirstRunLogin&) {
                   next.showLogin = true;
                   next.onboardingPending = true;
                   emitState(next);
                 },
                 [&](const FirstRunOnboarding& onboarding) {
                   next.showOnboarding = true;
                   next.onboardingStartsAtPermissions = onboarding.startsAtPermissions;
                   next.onboardingPending = false;
                   emitState(next);
                   startPolling();
                 },
             },
             flow);
}

void DefaultFirstRunController::setShowLogin(bool show) {
  if (show == state_.showLogin)
    return;
  const bool closing = state_.showLogin && !show;
  FirstRunState next = state_;
  next.showLogin = show;
  emitState(next);
  if (closing)
    presentPendingOnboarding();
}

void DefaultFirstRunController::presentPendingOnboarding() {
  if (!state_.onboardingPending)
    return;
  FirstRunState next = state_;
  // Cleared before the delay starts, so closing a reopened sheet within those 350 ms does not arm
  // the task a second time.
  next.onboardingPending = false;
  emitState(next);
  // A fired one-shot task needs no cancelling; the slot only keeps dispose able to stop it.
  presentation_.arm(scheduler_.after(kOnboardingDelay, [this] {
    // Read afresh when the task fires, so that changes made during the delay are kept.
    FirstRunState shown = state_;
    shown.showOnboarding = true;
    emitState(shown);
    startPolling();
  }));
}

void DefaultFirstRunController::setShowOnboarding(bool show) {
  // The application only ever hides onboarding this way; showing goes through the flows.
  if (show || !state_.showOnboarding)
    return;
  FirstRunState next = state_;
  next.showOnboarding = false;
  emitState(next);
  stopPolling();
}

void DefaultFirstRunController::completeOnboarding() {
  FirstRunState next = state_;
  next.showOnboarding = false;
  next.onboardingPending = false;
  emitState(next);
  stopPolling();
}

void DefaultFirstRunController::restartOnboarding() {
  FirstRunState next = state_;
  next.showOnboarding = true;
  next.onboardingStartsAtPermissions = false;
  emitState(next);
  startPolling();
}

void DefaultFirstRunController::openPermissionsGuide() {
  FirstRunState next = state_;
  next.showOnboarding = true;
  next.onboardingStartsAtPermissions = true;
  emitState(next);
  startPolling();
}

QCoro::Task<void> DefaultFirstRunController::dispose() {
  presentation_.cancel();
  closed_ = true;
  co_return;
}

// Stores before signalling, so a listener that reads `state()` sees the new value. An equal state
// signals nothing, and after `dispose` the state still changes, but silently.
void DefaultFirstRunController::emitState(FirstRunState next) {
  if (next == state_)
    return;
  state_ = next;
  if (!closed_)
    emit changed();
}

// May run again while onboarding is already showing, as when `restartOnboarding` follows
// `openPermissionsGuide`, so the hook can be called twice with no stop between.
void DefaultFirstRunController::startPolling() {
  if (hooks_.startLivePermissionPolling)
    hooks_.startLivePermissionPolling();
}

void DefaultFirstRunController::stopPolling() {
  if (hooks_.stopLivePermissionPolling)
    hooks_.stopLivePermissionPolling();
}

}  // namespace orvane
