/*
 * Gives callers one flat interface over the coordinator. Nearly every method forwards to one of
 * its parts, such as recording(), records(), preferences(), shortcuts() or minutes(), and hands
 * back that part's result unchanged. The answer controller, the entry controller and the voice
 * input style name come from the business graph instead, because the coordinator holds those
 * objects through narrower interfaces.
 */
#include "ui/runtime/orvane_coordinator_api.h"

#include "core/src/history/vocabulary_term.h"
#include "core/src/meeting/meeting_keyterm_limits.h"
#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "ui/runtime/business_graph.h"

namespace orvane {

// The graph is held by reference, as a BusinessGraph cannot be copied, and its coordinator is
// looked up once, here. The graph must therefore outlive this object.
OrvaneCoordinatorApi::OrvaneCoordinatorApi(BusinessGraph& graph)
    : graph_(graph), c_(graph.coordinator()) {}

CoordinatorStatePtr OrvaneCoordinatorApi::state() const {
  return c_.state();
}
CoordinatorStateStream& OrvaneCoordinatorApi::states() {
  return c_.states();
}
void OrvaneCoordinatorApi::selectSection(NavSection section) {
  c_.selectSection(section);
}

// Not a coroutine itself: the task of the recording part goes straight to the caller, who awaits
// its end and receives its failure. The other methods here that return a task work the same way.
QCoro::Task<void> OrvaneCoordinatorApi::toggleSingleSpeakerRecording() {
  return c_.recording().toggleSingleSpeakerRecording();
}
QCoro::Task<void> OrvaneCoordinatorApi::toggleMultiSpeakerRecording() {
  return c_.recording().toggleMultiSpeakerRecording();
}
QCoro::Task<void> OrvaneCoordinatorApi::toggleQuickCapture() {
  return c_.recording().toggleQuickCapture();
}
void OrvaneCoordinatorApi::toggleMeetingPause() {
  c_.recording().toggleMeetingPause();
}

// An absent id is passed on as absent, not turned into an empty string.
void OrvaneCoordinatorApi::selectHistory(std::optional<QString> id) {
  c_.records().selectHistory(std::move(id));
}
QCoro::Task<bool> OrvaneCoordinatorApi::deleteHistoryRecord(QString id) {
  return c_.records().deleteHistoryRecord(std::move(id));
}
QCoro::Task<void> OrvaneCoordinatorApi::clearHistory() {
  return c_.records().clearHistory();
}
// An empty optional means there is no trouble to report. Otherwise the result is a
// LocalizedMessage, not yet a finished text.
std::optional<LocalizedMessage> OrvaneCoordinatorApi::historySaveTrouble() const {
  return c_.records().historySaveTrouble();
}
QCoro::Task<bool> OrvaneCoordinatorApi::saveHistoryNow() {
  return c_.records().saveHistoryNow();
}
// An absent `editDuration` stays absent on the way through, so an unknown duration is not mistaken
// for zero.
QCoro::Task<bool> OrvaneCoordinatorApi::recordUserEdit(std::optional<Duration> editDuration,
                                                       QString id, QString text) {
  return c_.records().recordUserEdit(editDuration, std::move(id), std::move(text));
}
QCoro::Task<bool> OrvaneCoordinatorApi::retryMeetingTranscription(QString id) {
  return c_.records().retryMeetingTranscription(std::move(id));
}
QCoro::Task<bool> OrvaneCoordinatorApi::retryDictationTranscription(QString id) {
  return c_.records().retryDictationTranscription(std::move(id));
}
void OrvaneCoordinatorApi::refreshContentUploadSummary() {
  c_.records().refreshContentUploadSummary();
}
void OrvaneCoordinatorApi::setMeetingAutoSummaryEnabled(bool value) {
  c_.records().setMeetingAutoSummaryEnabled(value);
}
void OrvaneCoordinatorApi::setMeetingStreamingTranscriptionEnabled(bool value) {
  c_.records().setMeetingStreamingTranscriptionEnabled(value);
}
void OrvaneCoordinatorApi::setMeetingSpeakerLabelsEnabled(bool value) {
  c_.records().setMeetingSpeakerLabelsEnabled(value);
}
QCoro::Task<void> OrvaneCoordinatorApi::addVocabulary(QString term) {
  return c_.records().addVocabulary(std::move(term));
}
// Takes the id of a term, while addVocabulary() takes its text. Both are a QString, so mixing them
// up still compiles.
QCoro::Task<void> OrvaneCoordinatorApi::removeVocabulary(QString id) {
  return c_.records().removeVocabulary(std::move(id));
}
QCoro::Task<void> OrvaneCoordinatorApi::clearVocabulary() {
  return c_.records().clearVocabulary();
}
void OrvaneCoordinatorApi::setShowVocabularyManager(bool value) {
  c_.records().setShowVocabularyManager(value);
}
QCoro::Task<bool> OrvaneCoordinatorApi::copy(QString text) {
  return c_.records().copy(std::move(text));
}
// Worked out again at each call from the vocabulary in the coordinator's current state. The list
// is returned by value, so one that a caller keeps does not follow later changes to the
// vocabulary.
QStringList OrvaneCoordinatorApi::keytermSnapshot() const {
  return meeting_keyterm_limits::vocabularyKeyterms(c_.state()->vocabulary.get());
}

void OrvaneCoordinatorApi::setVoiceInputPolishLevel(VoiceInputPolishLevel level) {
  c_.preferences().setVoiceInputPolishLevel(level);
}
PermissionSnapshot OrvaneCoordinatorApi::permissions() const {
  return c_.preferences().permissions();
}
QCoro::Task<void> OrvaneCoordinatorApi::refreshPermissions() {
  return c_.preferences().refreshPermissions();
}
void OrvaneCoordinatorApi::startLivePermissionPolling() {
  c_.preferences().startLivePermissionPolling();
}
void OrvaneCoordinatorApi::stopLivePermissionPolling() {
  c_.preferences().stopLivePermissionPolling();
}
QCoro::Task<void> OrvaneCoordinatorApi::openAccessibilitySettings() {
  return c_.preferences().openAccessibilitySettings();
}
QCoro::Task<void> OrvaneCoordinatorApi::openInputMonitoringSettings() {
  return c_.preferences().openInputMonitoringSettings();
}
QCoro::Task<void> OrvaneCoordinatorApi::openSystemAudioPermissionSettings() {
  return c_.preferences().openSystemAudioPermissionSettings();
}
QCoro::Task<void> OrvaneCoordinatorApi::requestMicrophonePermission() {
  return c_.preferences().requestMicrophonePermission();
}
QCoro::Task<void> OrvaneCoordinatorApi::manageNotificationPermission() {
  return c_.preferences().manageNotificationPermission();
}
QCoro::Task<void> OrvaneCoordinatorApi::resumeFromSystemSettings() {
  return c_.preferences().resumeFromSystemSettings();
}
QCoro::Task<void> OrvaneCoordinatorApi::ensureSystemAudioPermissionAsked() {
  return c_.preferences().ensureSystemAudioPermissionAsked();
}
void OrvaneCoordinatorApi::completeOnboarding() {
  c_.preferences().completeOnboarding();
}
void OrvaneCoordinatorApi::restartOnboarding() {
  c_.preferences().restartOnboarding();
}
void OrvaneCoordinatorApi::openPermissionsGuide() {
  c_.preferences().openPermissionsGuide();
}
void OrvaneCoordinatorApi::setShowOnboarding(bool show) {
  c_.preferences().setShowOnboarding(show);
}
void OrvaneCoordinatorApi::setShowLogin(bool show) {
  c_.preferences().setShowLogin(show);
}
QCoro::Task<void> OrvaneCoordinatorApi::signOut() {
  return c_.preferences().signOut();
}
void OrvaneCoordinatorApi::dismissToast(QString id) {
  c_.preferences().dismissToast(id);
}
// Goes through host(), whereas dismissToast() goes through preferences(). An absent
// `autoDismissAfter` is passed on as absent; no default time is put in here.
void OrvaneCoordinatorApi::presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) {
  c_.host().presentToast(std::move(toast), autoDismissAfter);
}

bool OrvaneCoordinatorApi::isNativeShortcutOwned() const {
  return c_.shortcuts().isNativeShortcutOwned();
}
QCoro::Task<QList<NativePresetOption>> OrvaneCoordinatorApi::shortcutPresetOptions(
    ShortcutIntent intent) {
  return c_.shortcuts().shortcutPresetOptions(intent);
}
QCoro::Task<void> OrvaneCoordinatorApi::beginShortcutCapture(ShortcutIntent intent) {
  return c_.shortcuts().beginShortcutCapture(intent);
}
QCoro::Task<void> OrvaneCoordinatorApi::cancelShortcutCapture() {
  return c_.shortcuts().cancelShortcutCapture();
}
void OrvaneCoordinatorApi::clearShortcutCaptureFailure() {
  c_.shortcuts().clearShortcutCaptureFailure();
}
// An empty result means that no validation failure was reported. This variant takes a stored
// chord; setShortcutChordRef() takes a reference string and reports a different error type, so
// callers cannot treat the two results alike.
QCoro::Task<std::optional<ShortcutValidationFailure>> OrvaneCoordinatorApi::setShortcutChord(
    std::optional<StoredChord> chord, ShortcutIntent intent) {
  return c_.shortcuts().setShortcutChord(std::move(chord), intent);
}
QCoro::Task<std::optional<NativeShortcutError>> OrvaneCoordinatorApi::setShortcutChordRef(
    std::optional<QString> ref, ShortcutIntent intent) {
  return c_.shortcuts().setShortcutChordRef(std::move(ref), intent);
}
QCoro::Task<void> OrvaneCoordinatorApi::resetShortcutsToDefaults() {
  return c_.shortcuts().resetShortcutsToDefaults();
}

// The strings are taken by value and moved on, because the task may still be running when the
// caller's own strings are gone. `customInstructions` and `customTemplate` have the same type, so
// swapping them compiles without an error; keep the order used here.
QCoro::Task<bool> OrvaneCoordinatorApi::retryMeetingMinutes(
    QString id, QString customInstructions, QString customTemplate,
    MeetingMinutesTemplate minutesTemplate) {
  return c_.minutes().retryMeetingMinutes(std::move(id), std::move(customInstructions),
                                          std::move(customTemplate), minutesTemplate);
}
// Completes within the call and returns its result directly, so references to the caller's strings
// are enough here, unlike in retryMeetingMinutes().
bool OrvaneCoordinatorApi::updateMeetingMinutesDefaults(const QString& customInstructions,
                                                        const QString& customTemplate,
                                                        MeetingMinutesTemplate minutesTemplate) {
  return c_.minutes().updateMeetingMinutesDefaults(customInstructions, customTemplate,
                                                   minutesTemplate);
}

// Actions go to the coordinator's own answers() part, not to the controller that
// answerController() returns.
QCoro::Task<void> OrvaneCoordinatorApi::handleAnswerAction(OverlayAnswerAction action) {
  return c_.answers().handleAnswerAction(std::move(action));
}
// The controller belongs to the coordinator, which the graph destroys in its destructor; the
// reference must not be used after that. The same holds for entries().
AgentAnswerController& OrvaneCoordinatorApi::answerController() {
  return graph_.answers();
}
CaptureEntryController& OrvaneCoordinatorApi::entries() {
  return graph_.entries();
}
// The result is a plain string made with the caller's `lookup`. A caller that keeps it must ask
// again after the interface language changes.
QString OrvaneCoordinatorApi::voiceInputStyleDisplayName(const LocalizedLookup& lookup) const {
  return graph_.scenes().voiceInputStyleDisplayName(lookup);
}

QCoro::Task<void> OrvaneCoordinatorApi::copyDiagnostics() {
  return c_.diagnostics().copyDiagnostics();
}
// The optional can be empty even when the task completes without an exception, so check it before
// using the bundle.
QCoro::Task<std::optional<DiagnosticsBundle>> OrvaneCoordinatorApi::exportDiagnosticsBundle() {
  return c_.diagnostics().exportDiagnosticsBundle();
}

// The coordinator can call the hook long after this method returns, so whatever the hook captures
// must stay alive until then.
void OrvaneCoordinatorApi::setOnShowMainWindow(std::function<void(NavSection)> hook) {
  c_.setOnOpenMainWindow(std::move(hook));
}
// This hook returns a task. If it is a lambda that is itself a coroutine, its captures live in the
// function object and not in the coroutine's frame, so the function object must outlast the
// running task.
void OrvaneCoordinatorApi::setOnRevealInFileManager(
    std::function<QCoro::Task<void>(QString)> hook) {
  c_.setOnRevealFile(std::move(hook));
}

}  // namespace orvane
