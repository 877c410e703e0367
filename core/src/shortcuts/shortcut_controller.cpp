/*
 * Loads the binding table, keeps the registered shortcuts in step with it and repairs them when
 * they stop working. The table belongs either to the native side, mirrored in nativeState_, or to
 * the application, held in bindings_ and registered through hotkeys_; the getters choose between
 * them. load has to run before apply, which registers what it finds. Other calls can run during a
 * co_await, so disposed_ and, for owned registrations, a generation counter tell a resumed
 * coroutine whether its answer still counts. Observers learn of new state through publish.
 */
#include "core/src/shortcuts/shortcut_controller.h"

#include <exception>

#include "core/src/shortcuts/shortcut_binding_store.h"
#include "core/src/util/detach.h"

// Ownership, loading, registration and health; capture and editing live in
// shortcut_controller_capture.cpp.

namespace orvane {

namespace {

QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace

// Members are initialised in declaration order, so killSwitchEnabled_ has to stay declared before
// tapDisabledThisRun_, which reads it. A modifier held at launch sets only the second.
ShortcutController::ShortcutController(ShortcutControllerSetup setup, QObject* parent)
    : QObject(parent),
      settings_(setup.settings),
      platform_(setup.platform),
      scheduler_(setup.scheduler),
      clock_(setup.clock),
      hotkeys_(setup.hotkeys),
      nativeTable_(setup.nativeTable),
      host_(setup.host),
      killSwitchEnabled_(ShortcutBindingStore::isTapDisabledByKillSwitch(
          setup.settings, setup.appDataDir, setup.environment)),
      tapDisabledThisRun_(killSwitchEnabled_ || setup.modifierHeldAtLaunch) {}

// ---- derived getters ----

ShortcutBindingOrigin ShortcutController::origin() const {
  return isNativeOwned() ? nativeState_.origin : origin_;
}

bool ShortcutController::hasAnyBinding() const {
  return isNativeOwned() ? nativeState_.hasAnyBinding() : bindings_.hasAnyBinding();
}

bool ShortcutController::killSwitchEnabled() const {
  return isNativeOwned() ? nativeState_.killSwitchEnabled : killSwitchEnabled_;
}

bool ShortcutController::tapDisabledThisRun() const {
  return isNativeOwned() ? nativeState_.tapDisabledThisRun : tapDisabledThisRun_;
}

bool ShortcutController::inputMonitoringRequired() const {
  if (isNativeOwned())
    return nativeState_.inputMonitoringRequired;
  return bindings_.hasAnyBinding() && !tapDisabledThisRun_;
}

// ---- loading ----

QCoro::Task<void> ShortcutController::load() {
  if (isNativeOwned()) {
    try {
      nativeState_ = co_await nativeTable_->read();
    } catch (const std::exception& error) {
      // Start goes on with the state held before the first read; changes still arrive.
      logger_.warning(QStringLiteral("reading the native shortcut table failed"), errorText(error));
    }
    // Connecting after dispose would bring back a subscription that dispose has already cut.
    if (disposed_)
      co_return;
    attachNativeRuntime();
  } else {
    const auto loaded = ShortcutBindingStore::load(settings_, platform_);
    bindings_ = loaded.table;
    origin_ = loaded.origin;
  }
  finalizeLoad();
  publish();
}

// Expects the table and its origin to be in place. It saves only where the seeds were used, so a
// damaged but readable document is not overwritten by loading alone.
void ShortcutController::finalizeLoad() {
  switch (origin()) {
    case ShortcutBindingOrigin::recoveredFromCorruption:
      // Replaces the unreadable text with the seeds; the store's load has already offered that
      // text to the backup.
      if (!isNativeOwned())
        ShortcutBindingStore::save(bindings_, settings_, platform_);
      presentToast(ShortcutToastKind::shortcutsRecoveredFromCorruption, kLoadToastDuration);
      break;
    case ShortcutBindingOrigin::storedWithIssues:
      // The stored document stays as it is until the next edit.
      presentToast(ShortcutToastKind::shortcutsPartiallyUnavailable, kLoadToastDuration);
      break;
    case ShortcutBindingOrigin::seeded:
      // Saved at once, so the next load finds a document.
      if (!isNativeOwned())
        ShortcutBindingStore::save(bindings_, settings_, platform_);
      break;
    case ShortcutBindingOrigin::stored:
      break;
  }
  // Comes on top of any message above, and is left out when no binding exists that could be
  // missed.
  if (tapDisabledThisRun() && hasAnyBinding())
    presentToast(ShortcutToastKind::shortcutsOffForThisLaunch, kLoadToastDuration);
}

// ---- registration ----

QCoro::Task<void> ShortcutController::apply() {
  if (host_.isShuttingDown() || disposed_)
    co_return;
  // A running capture is ended before anything is registered. Shutdown or dispose may happen
  // during that wait, so both are tested again.
  if (capturingIntent_) {
    co_await cancelCapture();
    if (host_.isShuttingDown() || disposed_)
      co_return;
  }
  // A waiting repair and the last report describe the registration that is about to be replaced.
  healthRepair_.cancel();
  lastHealthReport_.reset();

  // No chords are sent to the port here: the native table holds the registrations, and only the
  // status and the signal connections are brought up to date.
  if (isNativeOwned()) {
    attachNativeRuntime();
    refreshNativeRegistration();
    attachRuntime();
    publish();
  } else if (!tapDisabledThisRun_ && bindings_.hasAnyBinding()) {
    co_await applyOwnedRegistration();
  } else {
    // Also reached when the last binding has been removed, so that chords from an earlier apply
    // are released.
    co_await clearOwnedRegistration();
  }
}

QCoro::Task<void> ShortcutController::applyOwnedRegistration() {
  // Applies overlap (start, a permission refresh, an edit, the idle repair): only the answer
  // of the latest one describes what the port holds.
  const quint64 generation = ++registrationGeneration_;
  const QList<HotkeyBinding> registrable = bindings_.registrableBindings();
  QList<HotkeyRegistrationResult> results;
  try {
    results = co_await hotkeys_.apply(registrable);
  } catch (const std::exception& error) {
    // Nothing is known to be registered: every intent that took part counts as failed.
    logger_.warning(QStringLiteral("registering the global shortcuts failed"), errorText(error));
    results.clear();
    for (const auto& binding : registrable) {
      results.append({binding.intent, HotkeyRegistrationStatus::unknownFailure,
                      QStringLiteral("apply_failed"), std::nullopt});
    }
  }
  // If call 5 is still waiting when call 6 starts, the counter reads 6 and the answer to call 5 is
  // dropped.
  if (disposed_ || generation != registrationGeneration_)
    co_return;

  std::map<ShortcutIntent, HotkeyIntentStatus> statuses;
  for (const auto& result : results) {
    // Should the port name an intent twice, its last result wins.
    statuses.insert_or_assign(
        result.intent,
        HotkeyIntentStatus{result.intent, result.status, result.detail, result.platformCode});
  }
  // The first argument is plainly false because apply comes here only when the tap is not disabled
  // for this run.
  registration_ = HotkeyRegistrationSnapshot::resolved(false, bindings_.hasAnyBinding(),
                                                       killSwitchEnabled_, std::move(statuses));
  // Connected even if every registration failed; existing connections are kept.
  attachRuntime();
  publish();
}

QCoro::Task<void> ShortcutController::clearOwnedRegistration() {
  const quint64 generation = ++registrationGeneration_;
  try {
    co_await hotkeys_.clear();
  } catch (const std::exception& error) {
    // The runtime is detached below, so a chord left registered dispatches nothing.
    logger_.warning(QStringLiteral("clearing the global shortcuts failed"), errorText(error));
  }
  // Must precede the detach: a newer apply may have registered chords meanwhile, and this older
  // call would cut their connections.
  if (disposed_ || generation != registrationGeneration_)
    co_return;
  detachRuntime();
  registration_ =
      HotkeyRegistrationSnapshot::resolved(tapDisabledThisRun_ && !killSwitchEnabled_,
                                           bindings_.hasAnyBinding(), killSwitchEnabled_, {});
  publish();
}

void ShortcutController::attachRuntime() {
  // apply runs repeatedly, and a second connection would dispatch every trigger twice.
  if (!triggerConnection_) {
    triggerConnection_ =
        connect(&hotkeys_, &HotkeyPort::triggered, this, [this](const HotkeyTrigger& trigger) {
          // Handed on after the port's event has been handled, never inside its delivery.
          const ShortcutIntent intent = trigger.intent;
          QMetaObject::invokeMethod(
              this,
              [this, intent] {
                // Tested at delivery because dispose can run after the call was queued. If the
                // object is destroyed first, Qt drops the call, as `this` is its context.
                if (!disposed_)
                  host_.dispatchShortcutIntent(intent);
              },
              Qt::QueuedConnection);
        });
  }
  if (!healthConnection_) {
    healthConnection_ = connect(&hotkeys_, &HotkeyPort::healthChanged, this,
                                [this](const HotkeyHealth& health) { onHealthReport(health); });
  }
}

// Can be called with nothing connected. The emptied handles let attachRuntime connect again, and
// nativeChangesConnection_ is left alone, so changes to the native table still arrive.
void ShortcutController::detachRuntime() {
  disconnect(triggerConnection_);
  disconnect(healthConnection_);
  triggerConnection_ = {};
  healthConnection_ = {};
  healthRepair_.cancel();
  lastHealthReport_.reset();
}

void ShortcutController::attachNativeRuntime() {
  if (nativeChangesConnection_ || !nativeTable_)
    return;
  nativeChangesConnection_ = connect(nativeTable_, &NativeShortcutTablePort::changed, this,
                                     [this](const NativeShortcutState& state) {
                                       // Each change replaces the whole mirror. The registration
                                       // is derived from it before publishing, so observers see
                                       // both in agreement.
                                       nativeState_ = state;
                                       refreshNativeRegistration();
                                       publish();
                                     });
}

// Translates the native table's health into the per-intent statuses that the port's answer
// supplies for owned shortcuts.
void ShortcutController::refreshNativeRegistration() {
  std::map<ShortcutIntent, HotkeyIntentStatus> statuses;
  // The reason belongs to the table as a whole, so healthy intents carry the same detail text.
  const QString detail = toWireName(nativeState_.healthReason);
  for (const auto intent : wireValues<ShortcutIntent>()) {
    // An unbound intent gets no status at all, rather than a failed one.
    if (!nativeState_[intent].ref)
      continue;
    HotkeyRegistrationStatus status = HotkeyRegistrationStatus::registered;
    if (!nativeState_.isHealthy(intent)) {
      // Only a revoked permission gets a status of its own; other reasons are told apart by the
      // detail text.
      status = nativeState_.healthReason == NativeShortcutHealthReason::permissionRevoked
                   ? HotkeyRegistrationStatus::permissionDenied
                   : HotkeyRegistrationStatus::unknownFailure;
    }
    statuses.emplace(intent, HotkeyIntentStatus{intent, status, detail, std::nullopt});
  }
  registration_ = HotkeyRegistrationSnapshot::resolved(
      nativeState_.tapDisabledThisRun && !nativeState_.killSwitchEnabled,
      nativeState_.hasAnyBinding(), nativeState_.killSwitchEnabled, std::move(statuses));
}

QCoro::Task<void> ShortcutController::clearRegistrations() {
  ++registrationGeneration_;  // an apply still waiting for the port changes nothing after this
  if (capturingIntent_)
    co_await teardownCapture();
  // Detached before the port is cleared, unlike in clearOwnedRegistration, so no trigger is
  // accepted while waiting for the port.
  detachRuntime();
  if (!isNativeOwned()) {
    try {
      co_await hotkeys_.clear();
    } catch (const std::exception& error) {
      // Quit goes on: the runtime is detached, so a chord left registered dispatches nothing.
      logger_.warning(QStringLiteral("clearing the global shortcuts failed"), errorText(error));
    }
  }
  registration_ = HotkeyRegistrationSnapshot{};
  publish();
}

// Cannot wait, so the calls that end a capture are started and left to finish by themselves.
// Repeated calls do nothing.
void ShortcutController::dispose() {
  if (disposed_)
    return;
  disposed_ = true;  // announces nothing from here on
  if (capturingIntent_) {
    // dropCaptureState runs before the port or the native table is asked to end the capture.
    dropCaptureState();
    if (isNativeOwned())
      detach(nativeTable_->endCapture(), logger_, QStringLiteral("ending the native capture"));
    else
      detach(hotkeys_.stopCapture(), logger_, QStringLiteral("stopping the shortcut capture"));
  }
  detachRuntime();
  disconnect(nativeChangesConnection_);
  disconnect(nativeCaptureConnection_);
  nativeChangesConnection_ = {};
  nativeCaptureConnection_ = {};
}

// ---- health ----

bool ShortcutController::isHealthProbeDue() const {
  // Without an earlier probe one is due immediately. Probes and repairs share this time stamp, so
  // each delays the other.
  return !lastHealthProbe_ || clock_.monotonic() - *lastHealthProbe_ >= kHealthProbeSpacing;
}

// Returns true when a problem was found; for owned shortcuts a new apply has then already run.
QCoro::Task<bool> ShortcutController::probeHealthIfDue() {
  if (isNativeOwned())
    co_return co_await probeNativeHealth();
  if (!bindings_.hasAnyBinding() || tapDisabledThisRun_ || capturingIntent_ ||
      !isHealthProbeDue() || disposed_)
    co_return false;

  lastHealthProbe_ = clock_.monotonic();  // before waiting, so probes never overlap
  const HotkeyHealth health = co_await hotkeys_.health();
  if (disposed_)
    co_return false;
  for (const auto& binding : bindings_.registrableBindings()) {
    const auto found = health.find(binding.intent);
    // An intent missing from the answer counts as unhealthy here, whereas repairBrokenGrabIfDue
    // needs an explicit false.
    if (found == health.end() || !found->second) {
      logger_.info(
          QStringLiteral("Lumeth ShortcutHealth: re-registering after an unhealthy probe"));
      // apply registers the complete table, so the first unhealthy intent is enough and the rest
      // need no check.
      co_await apply();
      co_return true;
    }
  }
  publish();
  co_return false;
}

// Refreshes the mirror and reports a problem, but does not register anew, since the registrations
// belong to the native table.
QCoro::Task<bool> ShortcutController::probeNativeHealth() {
  if (!nativeState_.hasAnyBinding() || nativeState_.tapDisabledThisRun || capturingIntent_ ||
      !isHealthProbeDue() || disposed_)
    co_return false;

  lastHealthProbe_ = clock_.monotonic();
  nativeState_ = co_await nativeTable_->read();
  if (disposed_)
    co_return false;
  refreshNativeRegistration();
  bool problem = false;
  for (const auto intent : wireValues<ShortcutIntent>()) {
    // An unbound intent cannot be a problem, whatever its health says.
    if (nativeState_[intent].ref && !nativeState_.isHealthy(intent)) {
      problem = true;
      break;
    }
  }
  if (problem) {
    logger_.info(QStringLiteral("Lumeth ShortcutHealth: native table reports ") +
                 toWireName(nativeState_.healthReason));
  }
  publish();
  co_return problem;
}

void ShortcutController::onHealthReport(const HotkeyHealth& health) {
  publish();
  if (isNativeOwned())
    return;
  // Kept in a member because the repair may have to wait and then judges this report again.
  lastHealthReport_ = health;
  repairBrokenGrabIfDue();
}

// A health report that an intent registered by the last apply is no longer working (a grab
// lost while no recording runs, so no probe would notice) re-registers, spaced like the probes.
// Intents that never registered are left alone: re-applying cannot fix a conflict.
void ShortcutController::repairBrokenGrabIfDue() {
  // A newer report takes the place of a repair still waiting, so at most one is pending.
  healthRepair_.cancel();
  if (!lastHealthReport_ || disposed_)
    return;
  bool broken = false;
  for (const auto& [intent, status] : registration_.statuses) {
    const auto reported = lastHealthReport_->find(intent);
    if (status.status == HotkeyRegistrationStatus::registered &&
        reported != lastHealthReport_->end() && !reported->second)
      broken = true;
  }
  // The report is dropped, not postponed: a repair would have nothing to register, or would
  // interrupt the capture through apply.
  if (!broken || !bindings_.hasAnyBinding() || tapDisabledThisRun_ || capturingIntent_) {
    lastHealthReport_.reset();
    return;
  }
  if (!isHealthProbeDue()) {
    // If the spacing were 30 s and the last probe 12 s ago, the wait would be 18 s.
    // lastHealthProbe_ has a value here, because a probe is always due without one.
    const auto wait = kHealthProbeSpacing - (clock_.monotonic() - *lastHealthProbe_);
    healthRepair_.arm(
        scheduler_.after(std::chrono::ceil<Millis>(wait), [this] { repairBrokenGrabIfDue(); }));
    return;
  }
  // Stamped before apply starts, so a further report during the registration has to wait its turn.
  lastHealthProbe_ = clock_.monotonic();
  lastHealthReport_.reset();
  logger_.info(
      QStringLiteral("Lumeth ShortcutHealth: re-registering after an unhealthy health report"));
  // Started without waiting, since this runs from a signal handler or a timer.
  detach(apply(), logger_, QStringLiteral("re-registering the global shortcuts"));
}

// ---- shared ----

void ShortcutController::presentToast(ShortcutToastKind kind, Millis duration) {
  // Uses the getter, so the message reflects the kill switch of whichever side owns the table.
  host_.presentShortcutToast(ShortcutToast{kind, killSwitchEnabled(), platform_}, duration);
}

void ShortcutController::publish() {
  if (!disposed_)
    emit changed();
}

}  // namespace orvane
