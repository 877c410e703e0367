/*
 * Carries out what the settings, permission, onboarding and account screens ask for, by passing
 * each request to a collaborator in the shared context and then updating the published state.
 * Permission changes meet in refreshPermissions, which stores the new reading and re-applies the
 * shortcut registration when that reading calls for it. Several steps amend the state first and
 * publish once at the end, so listeners see the finished change. The system-audio permission is
 * asked for by a short throwaway recording, made at most once in the lifetime of this object.
 */
#include "core/src/orchestration/settings_operations.h"

#include <QFile>

#include "core/src/settings/settings_key_registry.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

ToastItem notificationActionFailedToast() {
  return ToastItem(LocalizedMessage::keyed(QStringLiteral("notificationPermissionActionFailed")),
                   LocalizedMessage::keyed(QStringLiteral("notificationPermissionTitle")));
}

}  // namespace

void SettingsOperations::setVoiceInputPolishLevel(VoiceInputPolishLevel level) {
  c_.ports.settings.setString(settings_registry::voiceInputPolishLevel.name, toWireName(level));
  c_.amend([level](OrvaneCoordinatorState& s) { s.voiceInputPolishLevel = level; });
  c_.optimizer->applyPolishLevel(level);
  // Published last, when the stored setting, the state and the optimiser already agree on the
  // level.
  c_.publish();
}

void SettingsOperations::selectSection(NavSection section) {
  if (c_.state()->activeSection == section)
    return;
  // The section is put in the state before the availability check begins, because that check can
  // publish on its own and would otherwise send out the old section.
  c_.amend([section](OrvaneCoordinatorState& s) { s.activeSection = section; });
  if (section == NavSection::voiceInput) {
    // The check runs detached so that changing the section does not wait for the network; its
    // result arrives with a later publish.
    detach(host_.refreshCloudVoiceAvailability(), c_.log,
           QStringLiteral("cloud availability check failed"));
  }
  c_.publish();
}

PermissionSnapshot SettingsOperations::permissions() const {
  return c_.permissions->state().snapshot();
}

QCoro::Task<void> SettingsOperations::refreshPermissions() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // The old reading has to be taken before the refresh, since comparing the two is the only way to
  // see that access was granted just now.
  const PermissionState before = c_.permissions->state();
  const PermissionState after = co_await c_.permissions->refresh();
  if (alive.expired())
    co_return;
  c_.amend([&](OrvaneCoordinatorState& s) { s.permissions = after; });
  // The new reading is already in the state while the registration is applied. That step may
  // suspend, so the alive flag is tested again before publishing.
  co_await reapplyRegistrationIfNeeded(before, after);
  if (alive.expired())
    co_return;
  c_.publish();
}

QCoro::Task<void> SettingsOperations::reapplyRegistrationIfNeeded(PermissionState before,
                                                                  PermissionState after) {
  const CoordinatorShortcutController& shortcuts = *c_.shortcuts;
  // An empty runtime state equals none of the values compared below, so it counts neither as
  // switched off nor as registered, and the registration is then applied.
  const std::optional<HotkeyRuntimeState> runtime = shortcuts.runtimeState();
  const bool offForThisRun = runtime == HotkeyRuntimeState::disabledThisLaunch ||
                             runtime == HotkeyRuntimeState::disabledKillSwitch;
  const bool authorizedNow = after.inputMonitoring == PermissionStatus::authorized;
  // Nothing is registered without input monitoring, while shortcuts are off for this run, while a
  // new shortcut is being captured, or when no binding exists.
  if (!authorizedNow || offForThisRun || shortcuts.capturingIntent().has_value() ||
      !shortcuts.bindings()->hasAnyBinding())
    co_return;
  const bool justGranted = before.inputMonitoring != PermissionStatus::authorized;
  const bool registered =
      runtime == HotkeyRuntimeState::running || runtime == HotkeyRuntimeState::partial;
  // A fresh grant re-applies even a running registration. If access was authorized before and
  // after, running or partial is left alone, while any other state that got past the checks above
  // is tried again.
  if (!justGranted && registered)
    co_return;
  co_await c_.shortcuts->applyRegistration();
}

void SettingsOperations::startLivePermissionPolling() {
  c_.permissions->startPolling();
}

void SettingsOperations::stopLivePermissionPolling() {
  c_.permissions->stopPolling();
}

QCoro::Task<void> SettingsOperations::openAccessibilitySettings() {
  co_await c_.permissions->openSettings(PermissionKind::inputInjection);
}

QCoro::Task<void> SettingsOperations::openInputMonitoringSettings() {
  co_await c_.permissions->openSettings(PermissionKind::globalKeyObservation);
}

QCoro::Task<void> SettingsOperations::openSystemAudioPermissionSettings() {
  co_await c_.permissions->openSettings(PermissionKind::systemAudioCapture);
}

QCoro::Task<void> SettingsOperations::requestMicrophonePermission() {
  co_await c_.permissions->request();
  co_await refreshPermissions();
}

QCoro::Task<void> SettingsOperations::manageNotificationPermission() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // The failure is only remembered in the handler; the toast waits until the alive flag has been
  // tested. If managing the permission throws, the reconcile step is skipped as well.
  bool failed = false;
  try {
    co_await c_.permissions->manageNotifications();
    co_await c_.entries->reconcile();
  } catch (const std::exception& error) {
    failed = true;
    c_.log.warning(QStringLiteral("notification permission action failed"),
                   QString::fromUtf8(error.what()));
  }
  if (alive.expired())
    co_return;
  if (failed)
    host_.presentToast(notificationActionFailedToast(), std::nullopt);
  c_.publish();
}

QCoro::Task<void> SettingsOperations::resumeFromSystemSettings() {
  co_await refreshPermissions();
  co_await c_.entries->reconcile();
}

QCoro::Task<void> SettingsOperations::ensureSystemAudioPermissionAsked() {
  if (systemAudioProbeRan_)
    co_return;
  SystemAudioRecorder* recorder = c_.ports.systemAudio;
  // Only an unknown status leads to a probe; one that is already decided needs no question. These
  // early returns leave the flag unset, so a later call can still probe once the recorder and
  // paths are available.
  if (!recorder || !recorder->isAvailable() || !c_.ports.paths ||
      c_.permissions->state().systemAudio != PermissionStatus::unknown)
    co_return;
  // Set before the first suspension, so that a second call arriving during the probe returns at
  // once. It stays set when the probe fails, which means there is no second attempt.
  systemAudioProbeRan_ = true;
  const QString path =
      c_.ports.paths->meetingUploadTempDir() + u'/' + QString::fromLatin1(kSystemAudioProbeFile);
  co_await runSystemAudioProbe(path);
}

// Starts a real recording into a temporary file, keeps it open for a short time so that the system
// can ask for permission, then discards it and reads the permissions again. The path is taken by
// value because it must outlive the suspensions.
QCoro::Task<void> SettingsOperations::runSystemAudioProbe(QString path) {
  const std::weak_ptr<const bool> alive = c_.alive;
  SystemAudioRecorder& recorder = *c_.ports.systemAudio;
  bool started = false;
  try {
    co_await recorder.start(path);
    co_await c_.ports.scheduler.sleep(kSystemAudioProbeTime);
    // Reached only when both the start and the wait succeeded; an exception from either leaves it
    // false, and the permissions are then not read again.
    started = true;
  } catch (const std::exception& error) {
    c_.log.info(QStringLiteral("system-audio permission probe could not start: ") +
                QString::fromUtf8(error.what()));
  }
  // The probe's recording is never wanted: cancel it and remove what it left behind.
  co_await recorder.cancel();
  // The file is removed after the cancel, when the recorder no longer needs it.
  removeProbeFile(path);
  if (started && !alive.expired())
    co_await refreshPermissions();
}

void SettingsOperations::removeProbeFile(const QString& path) const {
  // A missing file is the normal case after some cancels and is not logged; only a file that
  // exists and resists removal is.
  if (QFile::exists(path) && !QFile::remove(path))
    c_.log.fine(QStringLiteral("system-audio probe file could not be removed: ") + path);
}

void SettingsOperations::completeOnboarding() {
  // The setting is what a later run can read, while the first-run collaborator changes what is
  // shown now, so both are updated.
  c_.ports.settings.setBool(settings_registry::onboardingCompleted.name, true);
  c_.firstRun->completeOnboarding();
  c_.publish();
}

void SettingsOperations::restartOnboarding() {
  c_.ports.settings.setBool(settings_registry::onboardingCompleted.name, false);
  c_.firstRun->restartOnboarding();
  c_.publish();
}

void SettingsOperations::openPermissionsGuide() {
  c_.firstRun->openPermissionsGuide();
  c_.publish();
}

void SettingsOperations::setShowOnboarding(bool show) {
  c_.firstRun->setShowOnboarding(show);
}

void SettingsOperations::setShowLogin(bool show) {
  c_.firstRun->setShowLogin(show);
}

QCoro::Task<void> SettingsOperations::signOut() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // The answer is cancelled while the account is still signed in, and the presented answer and
  // selection are cleared before the session ends, so nothing from the old account stays on screen
  // during the sign-out.
  co_await c_.answers->cancelActiveAnswer();
  if (alive.expired())
    co_return;
  c_.answers->hidePresentedAnswer();
  c_.answers->clearSelection();
  co_await c_.session->signOut();
  if (alive.expired())
    co_return;
  // Reached only after a sign-out that did not throw; a failed one leaves the current error
  // message in place.
  host_.setErrorMessage(std::nullopt);
  c_.publish();
}

void SettingsOperations::dismissToast(const QString& id) {
  host_.dismissToast(id);
}

}  // namespace orvane
