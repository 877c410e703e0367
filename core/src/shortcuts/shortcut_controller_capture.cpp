/*
 * Records shortcuts by key press and edits the binding table, with a branch for each mode. In the
 * application-owned mode, port events feed the capture machine until it yields an outcome, and a
 * captured chord goes through setChord() to be validated, saved and registered. In the native mode
 * the table reports the result, and its state replaces the kept one. Both share capturingIntent_,
 * the timer and captureGeneration_, which tells a late callback that its capture is over. Members
 * can change during a co_await, so the begin paths check their request number again afterwards.
 */
#include <exception>

#include "core/src/shortcuts/shortcut_binding_store.h"
#include "core/src/shortcuts/shortcut_controller.h"
#include "core/src/shortcuts/shortcut_validator.h"
#include "core/src/util/detach.h"

// Capture and editing of the shortcut controller.

namespace orvane {

// ---- capture ----

QCoro::Task<bool> ShortcutController::beginCapture(ShortcutIntent intent) {
  if (disposed_)
    co_return false;
  if (tapDisabledThisRun()) {
    presentToast(ShortcutToastKind::captureBlockedByEscapeHatch, kCaptureBlockedToastDuration);
    co_return false;
  }
  if (isNativeOwned())
    co_return co_await beginNativeCapture(intent);

  // With a capture running, a first call takes request 1 and waits for the port to stop; a second
  // takes 2 and starts. When the first resumes it finds 1 != 2 and leaves the newer capture alone.
  const quint64 request = ++captureRequests_;
  co_await cancelCapture();
  if (disposed_ || request != captureRequests_)
    co_return false;  // disposed, or another capture was asked for meanwhile
  clearCaptureFailure();

  const int generation = ++captureGeneration_;
  capturingIntent_ = intent;
  captureMachine_.emplace();
  disconnect(captureEventConnection_);
  disconnect(captureFailedConnection_);
  captureEventConnection_ = connect(&hotkeys_, &HotkeyPort::captureEvent, this,
                                    [this, intent, generation](const HotkeyCaptureEvent& event) {
                                      onCaptureEvent(intent, generation, event);
                                    });
  // A capture that cannot start stays running until its time-out ends it without a failure.
  captureFailedConnection_ =
      connect(&hotkeys_, &HotkeyPort::captureFailed, this, [this](const QString& error) {
        logger_.warning(QStringLiteral("the shortcut capture could not start"), error);
      });
  // Started only after both connections are made, so a signal emitted during the start is not
  // missed.
  hotkeys_.startCapture();

  captureTimer_.arm(scheduler_.after(kCaptureTimeout, [this, intent, generation] {
    captureTimer_.cancel();
    // A time-out counts as a cancellation, which matches neither branch of finishCapture(): no
    // failure and no chord result from it.
    detach(finishCapture(intent, generation, ShortcutCaptureCancelled{}), logger_,
           QStringLiteral("ending the shortcut capture"));
  }));
  publish();
  co_return true;
}

void ShortcutController::onCaptureEvent(ShortcutIntent intent, int generation,
                                        const HotkeyCaptureEvent& event) {
  // The machine is gone once a capture is torn down; the generation turns away an event meant for
  // an earlier capture while a newer machine exists.
  if (!captureMachine_ || generation != captureGeneration_)
    return;
  auto outcome = captureMachine_->handle(event);
  if (!outcome)
    return;
  detach(finishCapture(intent, generation, std::move(*outcome)), logger_,
         QStringLiteral("finishing the shortcut capture"));
}

QCoro::Task<void> ShortcutController::finishCapture(ShortcutIntent intent, int generation,
                                                    ShortcutCaptureOutcome outcome) {
  // The teardown clears capturingIntent_ before it first suspends, so when an outcome and the
  // time-out compete, the first wins and the second stops here.
  if (capturingIntent_ != intent || generation != captureGeneration_)
    co_return;
  // The port is told to stop capturing before setChord() may register the table again.
  co_await teardownCapture();

  if (const auto* invalid = std::get_if<ShortcutCaptureInvalid>(&outcome)) {
    captureFailure_ = ShortcutValidationFailure{invalid->error, std::nullopt, platform_};
    captureFailureIntent_ = intent;
  } else if (const auto* captured = std::get_if<ShortcutCaptureChord>(&outcome)) {
    std::optional<StoredChord> chord = captured->chord;
    // The answer can be dropped, since setChord() itself keeps a refusal in captureFailure_.
    co_await setChord(std::move(chord), intent);
  }
  publish();
}

QCoro::Task<bool> ShortcutController::beginNativeCapture(ShortcutIntent intent) {
  const quint64 request = ++captureRequests_;
  co_await cancelCapture();
  if (disposed_ || request != captureRequests_)
    co_return false;
  clearCaptureFailure();

  const int generation = ++captureGeneration_;
  capturingIntent_ = intent;
  // Connected once and kept across captures, as dropCaptureState() leaves it in place; events that
  // arrive between captures are turned away in finishNativeCapture().
  if (!nativeCaptureConnection_) {
    nativeCaptureConnection_ =
        connect(nativeTable_, &NativeShortcutTablePort::captureEvent, this,
                [this](const NativeCaptureEvent& event) {
                  detach(finishNativeCapture(event, std::nullopt), logger_,
                         QStringLiteral("finishing the native shortcut capture"));
                });
  }
  // Armed before asking, so a capture whose start fails still ends by its time-out.
  captureTimer_.arm(scheduler_.after(kCaptureTimeout, [this, generation] {
    captureTimer_.cancel();
    detach(finishNativeCapture(NativeCaptureCancelled{}, generation), logger_,
           QStringLiteral("ending the native shortcut capture"));
  }));
  co_await nativeTable_->beginCapture(intent);
  publish();
  co_return true;
}

QCoro::Task<void> ShortcutController::finishNativeCapture(NativeCaptureEvent event,
                                                          std::optional<int> timeoutGeneration) {
  // Events from the table carry no generation and are matched by intent below. Only the time-out
  // brings one, so an old timer cannot end a newer capture.
  if (!capturingIntent_ || (timeoutGeneration && *timeoutGeneration != captureGeneration_))
    co_return;

  if (const auto* committed = std::get_if<NativeCaptureCommitted>(&event)) {
    if (committed->intent != capturingIntent_)
      co_return;
    const NativeShortcutState state = committed->state;
    co_await teardownCapture();
    nativeState_ = state;
    refreshNativeRegistration();
  } else if (const auto* rejected = std::get_if<NativeCaptureRejected>(&event)) {
    if (rejected->intent != capturingIntent_)
      co_return;
    const NativeCaptureRejected refusal = *rejected;
    co_await teardownCapture();
    nativeError_ = refusal.error;
    nativeErrorTokens_ = refusal.displayTokens;
    captureFailureIntent_ = refusal.intent;
  } else {
    // Anything else, the time-out's cancellation included, ends the capture and leaves bindings
    // and errors as they were.
    co_await teardownCapture();
  }
  publish();
}

QCoro::Task<void> ShortcutController::cancelCapture() {
  if (!capturingIntent_)
    co_return;
  // Raised before waiting, so callbacks of the old capture are stale at once: one begun as
  // generation 1 makes this 2, and the next begin makes it 3.
  ++captureGeneration_;
  co_await teardownCapture();
  publish();
}

void ShortcutController::dropCaptureState() {
  captureTimer_.cancel();
  disconnect(captureEventConnection_);
  disconnect(captureFailedConnection_);
  captureEventConnection_ = {};
  captureFailedConnection_ = {};
  captureMachine_.reset();
  capturingIntent_.reset();
}

QCoro::Task<void> ShortcutController::teardownCapture() {
  // Local state goes first, so events that arrive while the port is still stopping find no machine
  // and no capturing intent.
  dropCaptureState();
  // A port that fails to end its capture must not cost the outcome (a captured chord, quit).
  try {
    if (isNativeOwned())
      co_await nativeTable_->endCapture();
    else
      co_await hotkeys_.stopCapture();
  } catch (const std::exception& error) {
    logger_.warning(QStringLiteral("ending the shortcut capture failed"),
                    QString::fromUtf8(error.what()));
  }
}

// ---- failures ----

void ShortcutController::clearCaptureFailure() {
  // The intent is set only together with one of these errors, so testing them is enough, and an
  // idle call announces nothing.
  if (!captureFailure_ && !nativeError_)
    return;
  captureFailure_.reset();
  nativeError_.reset();
  nativeErrorTokens_.clear();
  captureFailureIntent_.reset();
  publish();
}

// Does not publish; the callers do so once their own change is complete.
void ShortcutController::clearNativeFailure() {
  nativeError_.reset();
  nativeErrorTokens_.clear();
  captureFailureIntent_.reset();
}

// ---- editing ----

QCoro::Task<std::optional<ShortcutValidationFailure>> ShortcutController::setChord(
    std::optional<StoredChord> chord, ShortcutIntent intent) {
  if (isNativeOwned()) {
    logger_.severe(
        QStringLiteral("setChord() ignored: the binding table is native-owned (intent=") +
        toWireName(intent) + QStringLiteral("); use setChordRef instead"));
    co_return std::nullopt;
  }
  // A failure kept for another intent stays, because this edit does not answer it.
  if (captureFailureIntent_ == intent) {
    captureFailure_.reset();
    captureFailureIntent_.reset();
  }
  if (chord) {
    // A refused chord returns before bindings_ is touched, so the former binding remains.
    // Unbinding has nothing to validate.
    if (auto failure = ShortcutValidator::validate(*chord, intent, platform_, bindings_)) {
      captureFailure_ = failure;
      captureFailureIntent_ = intent;
      publish();
      co_return std::optional<ShortcutValidationFailure>(*failure);
    }
  }
  if (bindings_[intent].chord != chord) {
    bindings_ = bindings_.withChord(intent, chord);
    origin_ = ShortcutBindingOrigin::stored;
    // Saved before registering, so the choice is kept even when the registration ends up blocked.
    ShortcutBindingStore::save(bindings_, settings_, platform_);
    co_await apply();
  }
  publish();
  co_return std::nullopt;
}

QCoro::Task<std::optional<NativeShortcutError>> ShortcutController::setChordRef(
    ShortcutIntent intent, std::optional<QString> ref) {
  if (!isNativeOwned())
    co_return std::nullopt;
  if (captureFailureIntent_ == intent)
    clearNativeFailure();

  const NativeSetChordResult result = co_await nativeTable_->setChordRef(intent, ref);
  // Taken over on a refusal too, so that after a stale reference the UI can draw from the current
  // state.
  nativeState_ = result.state;
  refreshNativeRegistration();
  if (!result.applied) {
    // A refusal without a reason is still a refusal, never reported as success.
    const NativeShortcutError error = result.error.value_or(NativeShortcutError::unsupportedKey);
    if (error == NativeShortcutError::staleRef) {
      logger_.warning(QStringLiteral("setChordRef: native rejected a stale ref for ") +
                      toWireName(intent) +
                      QStringLiteral("; the UI must re-render from the fresh snapshot"));
    }
    nativeError_ = error;
    nativeErrorTokens_ = result.displayTokens;
    captureFailureIntent_ = intent;
    publish();
    co_return std::optional<NativeShortcutError>(error);
  }
  publish();
  co_return std::nullopt;
}

QCoro::Task<void> ShortcutController::resetToDefaults() {
  if (isNativeOwned()) {
    clearNativeFailure();
    nativeState_ = co_await nativeTable_->resetToDefaults();
    refreshNativeRegistration();
  } else {
    // Cancelling raises the generation, so a key event still on its way from the running capture
    // cannot bind a chord over the preset.
    co_await cancelCapture();
    captureFailure_.reset();
    captureFailureIntent_.reset();
    bindings_ = ShortcutBindingStore::presetFor(platform_);
    // Counts as stored, not seeded, because the preset is written to the settings next.
    origin_ = ShortcutBindingOrigin::stored;
    ShortcutBindingStore::save(bindings_, settings_, platform_);
    co_await apply();
  }
  publish();
}

QCoro::Task<QList<NativePresetOption>> ShortcutController::presetOptions(ShortcutIntent intent) {
  if (!isNativeOwned())
    co_return QList<NativePresetOption>();
  co_return co_await nativeTable_->presetOptions(intent);
}

}  // namespace orvane
