/*
 * Each operation here writes its name and arguments as one line in the call log instead of doing
 * the work. Operations that return a task then wait on the shared outcome, so one test setting can
 * hold or fail them; plain ones only write the line. Answers come from public fields that a test
 * sets beforehand. State moves separately: only the two publish methods replace the current state
 * and feed the stream, so an operation never changes what state() returns.
 */
#include "tests/support/ui/fake_coordinator.h"

#include "core/src/util/wire_enum.h"

namespace orvane::test {

namespace {

// Spells a bool as a word, so that a log line reads "setShowLogin(true)" and not
// "setShowLogin(1)".
QString flag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

// Both controllers need folder_.path(), so folder_ has to stay declared before them: members are
// built in declaration order. They are also destroyed in reverse, so the controllers go before the
// folder is removed.
FakeCoordinator::FakeCoordinator(FakeClock& clock, FakeScheduler& scheduler,
                                 ReminderPort* reminders)
    : entries_(
          std::make_unique<CaptureEntryController>(folder_.path(), clock, scheduler, reminders)),
      answers_(std::make_unique<AgentAnswerController>(nullptr, clock, scheduler, folder_.path(),
                                                       nullptr, nullptr, nullptr)) {}

FakeCoordinator::~FakeCoordinator() = default;

// The state is stored before it goes to the stream, so a listener that calls state() or
// permissions() on the news already reads the new one. It must not be null: permissions(),
// isNativeShortcutOwned() and the other publish dereference it unchecked.
void FakeCoordinator::publish(CoordinatorStatePtr state) {
  state_ = std::move(state);
  states_.add(state_);
}

// The change is made on a copy, so states published earlier stay as their holders saw them.
// Several fields set in one change go out as a single state.
void FakeCoordinator::publish(const std::function<void(OrvaneCoordinatorState&)>& change) {
  auto next = std::make_shared<OrvaneCoordinatorState>(*state_);
  change(*next);
  publish(std::move(next));
}

// The line is logged before the wait, so a call that is held or fails is in the log already. The
// text is taken by value because the coroutine outlives the caller's temporary string.
QCoro::Task<void> FakeCoordinator::call(QString what) {
  log.add(what);
  co_await outcome.pass();
}

// Only logs: activeSection in the state stays as it was until a test publishes another.
void FakeCoordinator::selectSection(NavSection section) {
  log.add(QStringLiteral("selectSection(") + toWireName(section) + u')');
}

QCoro::Task<void> FakeCoordinator::toggleSingleSpeakerRecording() {
  return call(QStringLiteral("toggleSingleSpeakerRecording"));
}
QCoro::Task<void> FakeCoordinator::toggleMultiSpeakerRecording() {
  return call(QStringLiteral("toggleMultiSpeakerRecording"));
}
QCoro::Task<void> FakeCoordinator::toggleQuickCapture() {
  return call(QStringLiteral("toggleQuickCapture"));
}
void FakeCoordinator::toggleMeetingPause() {
  log.add(QStringLiteral("toggleMeetingPause"));
}

// No id is logged as "selectHistory(none)".
void FakeCoordinator::selectHistory(std::optional<QString> id) {
  log.add(QStringLiteral("selectHistory(") + id.value_or(QStringLiteral("none")) + u')');
}
// The answer is read after the wait, so a test can still change it while the call is held. When
// the outcome fails, the exception leaves at the co_await and no answer is given. The other
// operations that return `answer` from a task follow the same pattern.
QCoro::Task<bool> FakeCoordinator::deleteHistoryRecord(QString id) {
  auto recorded = call(QStringLiteral("deleteHistoryRecord(") + id + u')');
  co_await recorded;
  co_return answer;
}
QCoro::Task<void> FakeCoordinator::clearHistory() {
  return call(QStringLiteral("clearHistory"));
}
QCoro::Task<bool> FakeCoordinator::saveHistoryNow() {
  auto recorded = call(QStringLiteral("saveHistoryNow"));
  co_await recorded;
  // The isEmpty() test must come first, because takeFirst() needs a non-empty list. With
  // historySaves {false, true}, the first call answers false and keeps historyTrouble, the second
  // answers true and clears it, and the third finds the list empty and answers true. A call that
  // fails in the wait above takes nothing from the list.
  const bool saved = historySaves.isEmpty() || historySaves.takeFirst();
  if (saved)
    historyTrouble.reset();
  co_return saved;
}
QCoro::Task<bool> FakeCoordinator::recordUserEdit(std::optional<Duration> editDuration, QString id,
                                                  QString text) {
  // The latency is kept apart from the log line, which carries only id and text, and it is stored
  // even if the call then fails. A missing duration is stored too, so the list keeps one entry per
  // call.
  editLatencies.append(editDuration);
  auto recorded = call(QStringLiteral("recordUserEdit(") + id + QStringLiteral(", ") + text + u')');
  co_await recorded;
  co_return answer;
}
QCoro::Task<bool> FakeCoordinator::retryMeetingTranscription(QString id) {
  auto recorded = call(QStringLiteral("retryMeetingTranscription(") + id + u')');
  co_await recorded;
  co_return answer;
}
QCoro::Task<bool> FakeCoordinator::retryDictationTranscription(QString id) {
  auto recorded = call(QStringLiteral("retryDictationTranscription(") + id + u')');
  co_await recorded;
  co_return answer;
}
void FakeCoordinator::refreshContentUploadSummary() {
  log.add(QStringLiteral("refreshContentUploadSummary"));
}
void FakeCoordinator::setMeetingAutoSummaryEnabled(bool value) {
  log.add(QStringLiteral("setMeetingAutoSummaryEnabled(") + flag(value) + u')');
}
void FakeCoordinator::setMeetingStreamingTranscriptionEnabled(bool value) {
  log.add(QStringLiteral("setMeetingStreamingTranscriptionEnabled(") + flag(value) + u')');
}
void FakeCoordinator::setMeetingSpeakerLabelsEnabled(bool value) {
  log.add(QStringLiteral("setMeetingSpeakerLabelsEnabled(") + flag(value) + u')');
}
QCoro::Task<void> FakeCoordinator::addVocabulary(QString term) {
  return call(QStringLiteral("addVocabulary(") + term + u')');
}
QCoro::Task<void> FakeCoordinator::removeVocabulary(QString id) {
  return call(QStringLiteral("removeVocabulary(") + id + u')');
}
QCoro::Task<void> FakeCoordinator::clearVocabulary() {
  return call(QStringLiteral("clearVocabulary"));
}
void FakeCoordinator::setShowVocabularyManager(bool value) {
  log.add(QStringLiteral("setShowVocabularyManager(") + flag(value) + u')');
}
// Logs the text and answers; the clipboard is not touched.
QCoro::Task<bool> FakeCoordinator::copy(QString text) {
  auto recorded = call(QStringLiteral("copy(") + text + u')');
  co_await recorded;
  co_return answer;
}

void FakeCoordinator::setVoiceInputPolishLevel(VoiceInputPolishLevel level) {
  log.add(QStringLiteral("setVoiceInputPolishLevel(") + toWireName(level) + u')');
}
QCoro::Task<void> FakeCoordinator::refreshPermissions() {
  return call(QStringLiteral("refreshPermissions"));
}
void FakeCoordinator::startLivePermissionPolling() {
  log.add(QStringLiteral("startLivePermissionPolling"));
}
void FakeCoordinator::stopLivePermissionPolling() {
  log.add(QStringLiteral("stopLivePermissionPolling"));
}
QCoro::Task<void> FakeCoordinator::openAccessibilitySettings() {
  return call(QStringLiteral("openAccessibilitySettings"));
}
QCoro::Task<void> FakeCoordinator::openInputMonitoringSettings() {
  return call(QStringLiteral("openInputMonitoringSettings"));
}
QCoro::Task<void> FakeCoordinator::openSystemAudioPermissionSettings() {
  return call(QStringLiteral("openSystemAudioPermissionSettings"));
}
QCoro::Task<void> FakeCoordinator::requestMicrophonePermission() {
  // The coordinator reads the statuses again as part of the request.
  log.add(QStringLiteral("requestMicrophonePermission"));
  // One request leaves two log lines, in this order, but passes the outcome once, on the refresh.
  return call(QStringLiteral("refreshPermissions"));
}
QCoro::Task<void> FakeCoordinator::manageNotificationPermission() {
  return call(QStringLiteral("manageNotificationPermission"));
}
QCoro::Task<void> FakeCoordinator::resumeFromSystemSettings() {
  return call(QStringLiteral("resumeFromSystemSettings"));
}
QCoro::Task<void> FakeCoordinator::ensureSystemAudioPermissionAsked() {
  return call(QStringLiteral("ensureSystemAudioPermissionAsked"));
}
void FakeCoordinator::completeOnboarding() {
  log.add(QStringLiteral("completeOnboarding"));
}
void FakeCoordinator::restartOnboarding() {
  log.add(QStringLiteral("restartOnboarding"));
}
void FakeCoordinator::openPermissionsGuide() {
  log.add(QStringLiteral("openPermissionsGuide"));
}
void FakeCoordinator::setShowOnboarding(bool show) {
  log.add(QStringLiteral("setShowOnboarding(") + flag(show) + u')');
}
void FakeCoordinator::setShowLogin(bool show) {
  log.add(QStringLiteral("setShowLogin(") + flag(show) + u')');
}
QCoro::Task<void> FakeCoordinator::signOut() {
  return call(QStringLiteral("signOut"));
}
// Only logs; the toast stays in `toasts`, which keeps whatever was presented.
void FakeCoordinator::dismissToast(QString id) {
  log.add(QStringLiteral("dismissToast(") + id + u')');
}
// A toast with title key "saved" and 3000 ms logs "presentToast(saved, 3000)". Without a key and a
// time it logs "presentToast(, -)".
void FakeCoordinator::presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) {
  log.add(QStringLiteral("presentToast(") + toast.title.messageKey.value_or(QString()) +
          QStringLiteral(", ") +
          (autoDismissAfter ? QString::number(autoDismissAfter->count()) : QStringLiteral("-")) +
          u')');
  // Moved only now, as the log line above still reads the title.
  toasts.append(std::move(toast));
}

QCoro::Task<QList<NativePresetOption>> FakeCoordinator::shortcutPresetOptions(
    ShortcutIntent intent) {
  auto recorded = call(QStringLiteral("shortcutPresetOptions(") + toWireName(intent) + u')');
  co_await recorded;
  // Hands out a copy, so the next call gets the same list.
  co_return QList<NativePresetOption>(presetOptions);
}
QCoro::Task<void> FakeCoordinator::beginShortcutCapture(ShortcutIntent intent) {
  return call(QStringLiteral("beginShortcutCapture(") + toWireName(intent) + u')');
}
QCoro::Task<void> FakeCoordinator::cancelShortcutCapture() {
  return call(QStringLiteral("cancelShortcutCapture"));
}
void FakeCoordinator::clearShortcutCaptureFailure() {
  log.add(QStringLiteral("clearShortcutCaptureFailure"));
}
// No chord logs as "off", while a chord without a key logs an empty name, as in
// "setShortcutChord(, voiceInput)". An empty chordFailure means the chord is accepted; one that is
// set is returned by each call until the test resets it.
QCoro::Task<std::optional<ShortcutValidationFailure>> FakeCoordinator::setShortcutChord(
    std::optional<StoredChord> chord, ShortcutIntent intent) {
  auto recorded = call(QStringLiteral("setShortcutChord(") +
                       (chord ? chord->key.value_or(QString()) : QStringLiteral("off")) +
                       QStringLiteral(", ") + toWireName(intent) + u')');
  co_await recorded;
  co_return std::optional<ShortcutValidationFailure>(chordFailure);
}
QCoro::Task<std::optional<NativeShortcutError>> FakeCoordinator::setShortcutChordRef(
    std::optional<QString> ref, ShortcutIntent intent) {
  auto recorded =
      call(QStringLiteral("setShortcutChordRef(") + ref.value_or(QStringLiteral("off")) +
           QStringLiteral(", ") + toWireName(intent) + u')');
  co_await recorded;
  co_return std::optional<NativeShortcutError>(chordRefError);
}
QCoro::Task<void> FakeCoordinator::resetShortcutsToDefaults() {
  return call(QStringLiteral("resetShortcutsToDefaults"));
}

QCoro::Task<bool> FakeCoordinator::retryMeetingMinutes(QString id, QString customInstructions,
                                                       QString customTemplate,
                                                       MeetingMinutesTemplate minutesTemplate) {
  // The two custom texts go only here, since the log line has just the id and the template. They
  // are stored before the wait, so a held or failed retry shows its arguments too.
  minutesRetries.append({customInstructions, customTemplate, minutesTemplate});
  auto recorded = call(QStringLiteral("retryMeetingMinutes(") + id + QStringLiteral(", ") +
                       toWireName(minutesTemplate) + u')');
  co_await recorded;
  co_return answer;
}
// Answers at once without passing the outcome, so only `answer` can make it report a refusal.
bool FakeCoordinator::updateMeetingMinutesDefaults(const QString& customInstructions,
                                                   const QString& customTemplate,
                                                   MeetingMinutesTemplate minutesTemplate) {
  minutesDefaults.append({customInstructions, customTemplate, minutesTemplate});
  log.add(QStringLiteral("updateMeetingMinutesDefaults(") + toWireName(minutesTemplate) + u')');
  return answer;
}

// The address is added only when there is one: answer "a1" with action "open" logs
// "handleAnswerAction(a1, open)", and a url adds a third part. The answer controller is not told.
QCoro::Task<void> FakeCoordinator::handleAnswerAction(OverlayAnswerAction action) {
  return call(QStringLiteral("handleAnswerAction(") + action.answerId + QStringLiteral(", ") +
              action.action + (action.url ? QStringLiteral(", ") + *action.url : QString()) + u')');
}
// Not logged. The lookup gets styleKey and no arguments, so the name follows the language of the
// caller's lookup.
QString FakeCoordinator::voiceInputStyleDisplayName(const LocalizedLookup& lookup) const {
  return lookup(styleKey, {});
}

QCoro::Task<void> FakeCoordinator::copyDiagnostics() {
  return call(QStringLiteral("copyDiagnostics"));
}
QCoro::Task<std::optional<DiagnosticsBundle>> FakeCoordinator::exportDiagnosticsBundle() {
  auto recorded = call(QStringLiteral("exportDiagnosticsBundle"));
  co_await recorded;
  // There is never a bundle to give, even when the outcome passes.
  co_return std::nullopt;
}

// Keeps the hook without running or logging it; a test calls onShowMainWindow itself to act as the
// coordinator. A later hook replaces the earlier one.
void FakeCoordinator::setOnShowMainWindow(std::function<void(NavSection)> hook) {
  onShowMainWindow = std::move(hook);
}
void FakeCoordinator::setOnRevealInFileManager(std::function<QCoro::Task<void>(QString)> hook) {
  onRevealInFileManager = std::move(hook);
}

}  // namespace orvane::test
