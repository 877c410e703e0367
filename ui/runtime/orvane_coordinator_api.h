/*
 * Gives the screens one object through which they can record, browse history, edit vocabulary and
 * shortcuts, handle permissions and export diagnostics, without knowing the runtime behind it. A
 * screen reads state() or listens to states(), calls an operation, and awaits the returned task
 * where the work may suspend. The object keeps no data of its own besides two references, so what
 * a screen reads comes from the coordinator and its graph.
 */
#pragma once

#include "ui/kit/state/coordinator_api.h"

namespace orvane {

// Forward declarations are enough here because the class holds these two types by reference.
class BusinessGraph;
class OrvaneCoordinator;

// The screens' coordinator over the application's OrvaneCoordinator: every operation forwards
// to its group, and the entry and answer controllers and the voice-input style come from the
// business graph that built it. The graph must outlive this object.
class OrvaneCoordinatorApi final : public CoordinatorApi {
 public:
  // The graph is taken by reference and not owned. The constructor is explicit so that a graph
  // does not turn into an API object by an implicit conversion.
  explicit OrvaneCoordinatorApi(BusinessGraph& graph);

  CoordinatorStatePtr state() const override;
  CoordinatorStateStream& states() override;
  void selectSection(NavSection section) override;

  QCoro::Task<void> toggleSingleSpeakerRecording() override;
  QCoro::Task<void> toggleMultiSpeakerRecording() override;
  QCoro::Task<void> toggleQuickCapture() override;
  void toggleMeetingPause() override;

  // An id is optional here, so a caller can also pass no record at all.
  void selectHistory(std::optional<QString> id) override;
  QCoro::Task<bool> deleteHistoryRecord(QString id) override;
  QCoro::Task<void> clearHistory() override;
  std::optional<LocalizedMessage> historySaveTrouble() const override;
  QCoro::Task<bool> saveHistoryNow() override;
  // The task-returning operations take their strings by value: a coroutine's by-value parameters
  // live in its frame and stay valid after the caller's own string is gone.
  QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id,
                                   QString text) override;
  QCoro::Task<bool> retryMeetingTranscription(QString id) override;
  QCoro::Task<bool> retryDictationTranscription(QString id) override;
  void refreshContentUploadSummary() override;
  void setMeetingAutoSummaryEnabled(bool value) override;
  void setMeetingStreamingTranscriptionEnabled(bool value) override;
  void setMeetingSpeakerLabelsEnabled(bool value) override;
  QCoro::Task<void> addVocabulary(QString term) override;
  QCoro::Task<void> removeVocabulary(QString id) override;
  QCoro::Task<void> clearVocabulary() override;
  void setShowVocabularyManager(bool value) override;
  QCoro::Task<bool> copy(QString text) override;
  QStringList keytermSnapshot() const override;

  void setVoiceInputPolishLevel(VoiceInputPolishLevel level) override;
  PermissionSnapshot permissions() const override;
  QCoro::Task<void> refreshPermissions() override;
  void startLivePermissionPolling() override;
  void stopLivePermissionPolling() override;
  QCoro::Task<void> openAccessibilitySettings() override;
  QCoro::Task<void> openInputMonitoringSettings() override;
  QCoro::Task<void> openSystemAudioPermissionSettings() override;
  QCoro::Task<void> requestMicrophonePermission() override;
  QCoro::Task<void> manageNotificationPermission() override;
  QCoro::Task<void> resumeFromSystemSettings() override;
  QCoro::Task<void> ensureSystemAudioPermissionAsked() override;
  void completeOnboarding() override;
  void restartOnboarding() override;
  void openPermissionsGuide() override;
  void setShowOnboarding(bool show) override;
  void setShowLogin(bool show) override;
  QCoro::Task<void> signOut() override;
  void dismissToast(QString id) override;
  void presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) override;

  bool isNativeShortcutOwned() const override;
  QCoro::Task<QList<NativePresetOption>> shortcutPresetOptions(ShortcutIntent intent) override;
  QCoro::Task<void> beginShortcutCapture(ShortcutIntent intent) override;
  QCoro::Task<void> cancelShortcutCapture() override;
  void clearShortcutCaptureFailure() override;
  // A chord and a stored reference have separate entry points because they report different
  // errors: a validation failure here, a native shortcut error below.
  QCoro::Task<std::optional<ShortcutValidationFailure>> setShortcutChord(
      std::optional<StoredChord> chord, ShortcutIntent intent) override;
  QCoro::Task<std::optional<NativeShortcutError>> setShortcutChordRef(
      std::optional<QString> ref, ShortcutIntent intent) override;
  QCoro::Task<void> resetShortcutsToDefaults() override;

  QCoro::Task<bool> retryMeetingMinutes(QString id, QString customInstructions,
                                        QString customTemplate,
                                        MeetingMinutesTemplate minutesTemplate) override;
  // Answers at once with a bool, so the strings can be const references; retryMeetingMinutes()
  // returns a task and takes the same values as copies.
  bool updateMeetingMinutesDefaults(const QString& customInstructions,
                                    const QString& customTemplate,
                                    MeetingMinutesTemplate minutesTemplate) override;

  QCoro::Task<void> handleAnswerAction(OverlayAnswerAction action) override;
  AgentAnswerController& answerController() override;
  CaptureEntryController& entries() override;
  // The caller supplies the look-up, so the name comes out in the language that look-up serves.
  QString voiceInputStyleDisplayName(const LocalizedLookup& lookup) const override;

  QCoro::Task<void> copyDiagnostics() override;
  QCoro::Task<std::optional<DiagnosticsBundle>> exportDiagnosticsBundle() override;

  // The two hooks differ in kind: this one is a plain call, while the file-manager hook returns a
  // task that can be awaited.
  void setOnShowMainWindow(std::function<void(NavSection)> hook) override;
  void setOnRevealInFileManager(std::function<QCoro::Task<void>(QString)> hook) override;

 private:
  // Both members are references bound at construction, so the object cannot be reassigned to
  // another graph.
  BusinessGraph& graph_;
  OrvaneCoordinator& c_;
};

}  // namespace orvane
