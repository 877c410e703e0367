/*
 * Replaces the coordinator's state by copying the current one, changing the copy and swapping it
 * in as a shared const snapshot, so a holder of an earlier pointer keeps an unchanged state.
 * Publishing also pulls in the collaborators' current values before the snapshot goes to the
 * stream.
 */
#include "core/src/orchestration/coordinator_context.h"

namespace orvane {

namespace {

// Copies into `s` every field a collaborator owns. A value a collaborator reports as none
// keeps the field, except where clearing is part of the rule (selection, latest result,
// capture intent, and the capture failure with the native error).
void refreshFromCollaborators(OrvaneCoordinatorState& s, const CoordinatorContext& c) {
  // A collaborator that is not set is skipped, and its fields keep their previous values.
  if (c.entries)
    s.openTaskCount = c.entries->openTaskCount();
  if (c.history) {
    s.history = c.history->records();
    s.dashboardMetrics = c.history->dashboardMetrics();
    s.meetingTranscriptionProgress = c.history->progress();
    s.selectedHistoryId = c.history->selectedId();
    s.latestResult = c.history->latestResult();
  }
  if (c.overlay)
    s.overlayState = c.overlay->state();
  if (c.permissions)
    s.permissions = c.permissions->state();
  if (c.firstRun)
    s.firstRun = c.firstRun->state();
  if (c.toasts)
    s.toasts = c.toasts->toasts();
  if (c.scenes)
    s.scenes = c.scenes->selection();
  if (const CoordinatorShortcutController* shortcuts = c.shortcuts.get()) {
    s.shortcutBindings = shortcuts->bindings();
    s.nativeShortcutState = shortcuts->nativeState();
    s.nativeShortcutOwned = shortcuts->hasNativeTable();
    const auto nativeError = shortcuts->nativeError();
    if (nativeError)
      s.nativeShortcutError = nativeError;
    s.nativeShortcutErrorTokens = shortcuts->nativeErrorTokens();
    s.hotkeyRegistration = shortcuts->registration();
    if (const auto runtime = shortcuts->runtimeState())
      s.hotkeyRuntimeState = runtime;
    s.capturingShortcutIntent = shortcuts->capturingIntent();
    const Shared<ShortcutValidationFailure> failure = shortcuts->captureFailure();
    if (failure.isSet())
      s.shortcutCaptureFailure = failure;
    if (const auto intent = shortcuts->captureFailureIntent())
      s.shortcutCaptureFailureIntent = intent;
    // While a native error remains, an earlier capture failure stays in the state even though the
    // controller now reports none.
    if (!failure.isSet() && !nativeError)
      s.clearShortcutCaptureFailure();
  }
  if (c.uploads)
    s.contentUploadSummary = c.uploads->summary();
  if (c.session)
    s.signedIn = c.session->isSignedIn();
  s.isShuttingDown = c.isShuttingDown;
}

}  // namespace

void CoordinatorContext::amend(const std::function<void(OrvaneCoordinatorState&)>& change) {
  // The copy is taken before the change runs, so an amend made from inside it would be
  // overwritten. If the change throws, the current state stays as it was.
  OrvaneCoordinatorState next = *state_;
  change(next);
  state_ = std::make_shared<const OrvaneCoordinatorState>(std::move(next));
}

void CoordinatorContext::publish(const std::function<void(OrvaneCoordinatorState&)>& change) {
  // Once the stream is closed the change is still kept, but collaborators are not read.
  if (states.isClosed()) {
    if (change)
      amend(change);
    return;
  }
  OrvaneCoordinatorState next = *state_;
  if (change)
    change(next);
  // Runs after the change, so collaborators win: a change setting openTaskCount to 3 while entries
  // report 5 publishes 5.
  refreshFromCollaborators(next, *this);
  state_ = std::make_shared<const OrvaneCoordinatorState>(std::move(next));
  // The new state is already in place here, so a listener that calls state() sees it.
  states.add(state_);
}

}  // namespace orvane
