#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/src/diagnostics/diagnostics_bundle.h"
#include "core/src/meeting/meeting_minutes_template.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/ports/overlay_event.h"
#include "core/src/ports/permission_snapshot.h"
#include "core/src/settings/nav_section.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

class AgentAnswerController;
class CaptureEntryController;
class CoordinatorStateStream;

// The coordinator as the screens, the menus and the state models use it: its state, its
// operations and the controllers of quick-capture entries and agent answers. The application
// implements it over OrvaneCoordinator; tests use a recording fake.
class CoordinatorApi {
 public:
  virtual ~CoordinatorApi() = default;

  // State.
  virtual CoordinatorStatePtr state() const = 0;
  virtual CoordinatorStateStream& states() = 0;
  virtual void selectSection(NavSection section) = 0;

  // Recording.
  virtual QCoro::Task<void> toggleSingleSpeakerRecording() = 0;
  virtual QCoro::Task<void> toggleMultiSpeakerRecording() = 0;
  virtual QCoro::Task<void> toggleQuickCapture() = 0;
  virtual void toggleMeetingPause() = 0;

  // Records, vocabulary and meeting preferences.
  virtual void selectHistory(std::optional<QString> id) = 0;
  virtual QCoro::Task<bool> deleteHistoryRecord(QString id) = 0;
  virtual QCoro::Task<void> clearHistory() = 0;
  // While the history file lags behind the list (a full disk), why; none while it is saved.
  virtual std::optional<LocalizedMessage> historySaveTrouble() const = 0;
  // Writes the history now (the person asked before quitting); answers whether it is saved.
  virtual QCoro::Task<bool> saveHistoryNow() = 0;
  virtual QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id,
                                           QString text) = 0;
  virtual QCoro::Task<bool> retryMeetingTranscription(QString id) = 0;
  // Recognises a dictation whose recognition failed again from its recording.
  virtual QCoro::Task<bool> retryDictationTranscription(QString id) = 0;
  virtual void refreshContentUploadSummary() = 0;
  virtual void setMeetingAutoSummaryEnabled(bool value) = 0;
  virtual void setMeetingStreamingTranscriptionEnabled(bool value) = 0;
  virtual void setMeetingSpeakerLabelsEnabled(bool value) = 0;
  virtual QCoro::Task<void> addVocabulary(QString term) = 0;
  virtual QCoro::Task<void> removeVocabulary(QString id) = 0;
  virtual QCoro::Task<void> clearVocabulary() = 0;
  virtual void setShowVocabularyManager(bool value) = 0;
  virtual QCoro::Task<bool> copy(QString text) = 0;
  // The vocabulary as the bounded key-term list recognition gets.
  virtual QStringList keytermSnapshot() const = 0;

  // Preferences, permissions, onboarding and the account.
  virtual void setVoiceInputPolishLevel(VoiceInputPolishLevel level) = 0;
  virtual PermissionSnapshot permissions() const = 0;
  virtual QCoro::Task<void> refreshPermissions() = 0;
  virtual void startLivePermissionPolling() = 0;
  virtual void stopLivePermissionPolling() = 0;
  virtual QCoro::Task<void> openAccessibilitySettings() = 0;
  virtual QCoro::Task<void> openInputMonitoringSettings() = 0;
  virtual QCoro::Task<void> openSystemAudioPermissionSettings() = 0;
  virtual QCoro::Task<void> requestMicrophonePermission() = 0;
  virtual QCoro::Task<void> manageNotificationPermission() = 0;
  virtual QCoro::Task<void> resumeFromSystemSettings() = 0;
  virtual QCoro::Task<void> ensureSystemAudioPermissionAsked() = 0;
  virtual void completeOnboarding() = 0;
  virtual void restartOnboarding() = 0;
  virtual void openPermissionsGuide() = 0;
  virtual void setShowOnboarding(bool show) = 0;
  virtual void setShowLogin(bool show) = 0;
  virtual QCoro::Task<void> signOut() = 0;
  virtual void dismissToast(QString id) = 0;
  // Shows the toast and dismisses it after `autoDismissAfter` (6 s when none is given).
  virtual void presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) = 0;

  // Shortcuts. No chord (or no reference) unbinds the intent.
  virtual bool isNativeShortcutOwned() const = 0;
  virtual QCoro::Task<QList<NativePresetOption>> shortcutPresetOptions(ShortcutIntent intent) = 0;
  virtual QCoro::Task<void> beginShortcutCapture(ShortcutIntent intent) = 0;
  virtual QCoro::Task<void> cancelShortcutCapture() = 0;
  virtual void clearShortcutCaptureFailure() = 0;
  virtual QCoro::Task<std::optional<ShortcutValidationFailure>> setShortcutChord(
      std::optional<StoredChord> chord, ShortcutIntent intent) = 0;
  virtual QCoro::Task<std::optional<NativeShortcutError>> setShortcutChordRef(
      std::optional<QString> ref, ShortcutIntent intent) = 0;
  virtual QCoro::Task<void> resetShortcutsToDefaults() = 0;

  // Meeting minutes.
  virtual QCoro::Task<bool> retryMeetingMinutes(QString id, QString customInstructions,
                                                QString customTemplate,
                                                MeetingMinutesTemplate minutesTemplate) = 0;
  virtual bool updateMeetingMinutesDefaults(const QString& customInstructions,
                                            const QString& customTemplate,
                                            MeetingMinutesTemplate minutesTemplate) = 0;

  // Agent answers and quick-capture entries.
  virtual QCoro::Task<void> handleAnswerAction(OverlayAnswerAction action) = 0;
  virtual AgentAnswerController& answerController() = 0;
  virtual CaptureEntryController& entries() = 0;
  // The writing style in force for dictation, in the texts of `lookup`.
  virtual QString voiceInputStyleDisplayName(const LocalizedLookup& lookup) const = 0;

  // Diagnostics.
  virtual QCoro::Task<void> copyDiagnostics() = 0;
  virtual QCoro::Task<std::optional<DiagnosticsBundle>> exportDiagnosticsBundle() = 0;

  // Hooks of the shell: bring the main window forward at a section; show a file.
  virtual void setOnShowMainWindow(std::function<void(NavSection)> hook) = 0;
  virtual void setOnRevealInFileManager(std::function<QCoro::Task<void>(QString)> hook) = 0;
};

}  // namespace orvane
