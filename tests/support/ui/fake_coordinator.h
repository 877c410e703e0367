#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/src/agent/agent_answer_controller.h"
#include "core/src/capture/capture_entry_controller.h"
#include "core/src/orchestration/coordinator_state_stream.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "ui/kit/state/coordinator_api.h"

namespace orvane::test {

// The coordinator of the state models and screens in tests: records every call with its
// arguments in `log` ("selectSection(settings)", "setShortcutChord(voiceInput)", ...),
// publishes any state a test gives, and hands out real entry and answer controllers over a
// temporary folder (without an agent client; reminders only through `reminders` when given).
class FakeCoordinator final : public CoordinatorApi {
 public:
  FakeCoordinator(FakeClock& clock, FakeScheduler& scheduler, ReminderPort* reminders = nullptr);
  ~FakeCoordinator() override;

  // Makes `state` the current state and publishes it.
  void publish(CoordinatorStatePtr state);
  // Publishes a copy of the current state changed by `change`.
  void publish(const std::function<void(OrvaneCoordinatorState&)>& change);

  CoordinatorStatePtr state() const override { return state_; }
  CoordinatorStateStream& states() override { return states_; }
  void selectSection(NavSection section) override;

  QCoro::Task<void> toggleSingleSpeakerRecording() override;
  QCoro::Task<void> toggleMultiSpeakerRecording() override;
  QCoro::Task<void> toggleQuickCapture() override;
  void toggleMeetingPause() override;

  void selectHistory(std::optional<QString> id) override;
  QCoro::Task<bool> deleteHistoryRecord(QString id) override;
  QCoro::Task<void> clearHistory() override;
  std::optional<LocalizedMessage> historySaveTrouble() const override { return historyTrouble; }
  // Answers saveHistoryNow with `historySaves` in turn (saved once they run out); a save that
  // succeeds clears historyTrouble.
  QCoro::Task<bool> saveHistoryNow() override;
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
  QStringList keytermSnapshot() const override { return keyterms; }

  void setVoiceInputPolishLevel(VoiceInputPolishLevel level) override;
  PermissionSnapshot permissions() const override { return state_->permissions.snapshot(); }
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

  bool isNativeShortcutOwned() const override { return state_->nativeShortcutOwned; }
  QCoro::Task<QList<NativePresetOption>> shortcutPresetOptions(ShortcutIntent intent) override;
  QCoro::Task<void> beginShortcutCapture(ShortcutIntent intent) override;
  QCoro::Task<void> cancelShortcutCapture() override;
  void clearShortcutCaptureFailure() override;
  QCoro::Task<std::optional<ShortcutValidationFailure>> setShortcutChord(
      std::optional<StoredChord> chord, ShortcutIntent intent) override;
  QCoro::Task<std::optional<NativeShortcutError>> setShortcutChordRef(
      std::optional<QString> ref, ShortcutIntent intent) override;
  QCoro::Task<void> resetShortcutsToDefaults() override;

  QCoro::Task<bool> retryMeetingMinutes(QString id, QString customInstructions,
                                        QString customTemplate,
                                        MeetingMinutesTemplate minutesTemplate) override;
  bool updateMeetingMinutesDefaults(const QString& customInstructions,
                                    const QString& customTemplate,
                                    MeetingMinutesTemplate minutesTemplate) override;

  QCoro::Task<void> handleAnswerAction(OverlayAnswerAction action) override;
  AgentAnswerController& answerController() override { return *answers_; }
  CaptureEntryController& entries() override { return *entries_; }
  QString voiceInputStyleDisplayName(const LocalizedLookup& lookup) const override;

  QCoro::Task<void> copyDiagnostics() override;
  QCoro::Task<std::optional<DiagnosticsBundle>> exportDiagnosticsBundle() override;

  void setOnShowMainWindow(std::function<void(NavSection)> hook) override;
  void setOnRevealInFileManager(std::function<QCoro::Task<void>(QString)> hook) override;

  CallLog log;
  // Answers of the operations that answer; every operation may be held or made to fail.
  FakeOutcome outcome;
  bool answer = true;
  // The history's save trouble, and what each saveHistoryNow answers.
  std::optional<LocalizedMessage> historyTrouble;
  QList<bool> historySaves;
  std::optional<ShortcutValidationFailure> chordFailure;
  std::optional<NativeShortcutError> chordRefError;
  QList<NativePresetOption> presetOptions;
  QStringList keyterms;
  // The arguments of each updateMeetingMinutesDefaults call, as given.
  struct MinutesDefaults {
    QString customInstructions;
    QString customTemplate;
    MeetingMinutesTemplate minutesTemplate;
    bool operator==(const MinutesDefaults&) const = default;
  };
  QList<MinutesDefaults> minutesDefaults;
  // The arguments of each retryMeetingMinutes call, and the latency of each recordUserEdit call.
  QList<MinutesDefaults> minutesRetries;
  QList<std::optional<Duration>> editLatencies;
  // The scene key that voiceInputStyleDisplayName() looks up.
  QString styleKey = QStringLiteral("uiWriting");
  QList<ToastItem> toasts;
  std::function<void(NavSection)> onShowMainWindow;
  std::function<QCoro::Task<void>(QString)> onRevealInFileManager;

 private:
  QCoro::Task<void> call(QString what);

  QTemporaryDir folder_;
  CoordinatorStatePtr state_ = std::make_shared<const OrvaneCoordinatorState>();
  CoordinatorStateStream states_;
  std::unique_ptr<CaptureEntryController> entries_;
  std::unique_ptr<AgentAnswerController> answers_;
};

}  // namespace orvane::test
