#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/first_run_state.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/permission_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/orchestration/shared.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/settings/nav_section.h"
#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"
#include "core/src/voice/cloud_voice_availability.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// The one application state the coordinator publishes after every change; screens and the
// status-bar item read it. A published state is never changed: the coordinator copies the
// current one, replaces fields and publishes the copy. Lists and values owned by collaborators
// are shared (Shared handles, implicitly shared QLists), so a copy costs the same whatever the
// size of the history. A default-built state is the state before the coordinator starts.
//
// A state has no value equality: each publish is a new object for its listeners.
struct OrvaneCoordinatorState {
  // Open tasks among the quick-capture entries.
  int openTaskCount = 0;
  RecorderState recorderState = RecorderIdle{};
  OverlayState overlayState = OverlayHidden{};
  // Where the overlay is on the screen (Qt coordinates) while the native side shows it; none
  // while hidden or unknown. The main window keeps its toasts clear of it.
  std::optional<QRect> overlayFrame;
  // The last dictation result; unset: none.
  Shared<SpeechTextEnvelope> latestResult;
  // Every record, newest first.
  SharedList<HistoryRecord> history;
  Shared<DashboardMetrics> dashboardMetrics;
  PermissionState permissions;
  // Error shown in the main window.
  std::optional<LocalizedMessage> errorMessage;
  // The registration's state; none before the shortcut controller reported: `notNeeded`.
  std::optional<HotkeyRuntimeState> hotkeyRuntimeState;
  Shared<HotkeyRegistrationSnapshot> hotkeyRegistration;
  Duration recordingElapsed{0};
  // The last microphone level, unclamped.
  double inputLevel = 0;
  FirstRunState firstRun;
  bool showVocabularyManager = false;
  // Active writing scene and foreground context; unset: none.
  Shared<SceneSelection> scenes;
  NavSection activeSection = NavSection::home;
  std::optional<QString> selectedHistoryId;
  QList<ToastItem> toasts;
  QString lastVoiceInputLatencyReport = QStringLiteral("none");
  QString voiceInputLivePreviewText;
  Shared<ContentUploadRunSummary> contentUploadSummary;
  bool meetingSpeakerLabelsEnabled = true;
  bool meetingAutoSummaryEnabled = true;
  Shared<MeetingMinutesGenerationOptions> meetingMinutesOptions;
  bool meetingStreamingTranscriptionEnabled = false;
  // Record id to the progress of its running meeting transcription.
  Shared<MeetingTranscriptionProgressMap> meetingTranscriptionProgress;
  VoiceInputPolishLevel voiceInputPolishLevel = VoiceInputPolishLevel::high;
  CloudVoiceAvailability cloudVoiceAvailability = CloudVoiceAvailability::unknown;
  SharedList<VocabularyTerm> vocabulary;
  // The application-owned binding table.
  Shared<BindingTable> shortcutBindings;
  NativeShortcutState nativeShortcutState;
  bool nativeShortcutOwned = false;
  std::optional<NativeShortcutError> nativeShortcutError;
  QList<KeyCapToken> nativeShortcutErrorTokens;
  std::optional<ShortcutIntent> capturingShortcutIntent;
  // Why the last captured chord was refused; unset: none.
  Shared<ShortcutValidationFailure> shortcutCaptureFailure;
  std::optional<ShortcutIntent> shortcutCaptureFailureIntent;
  bool signedIn = false;
  bool isShuttingDown = false;

  // Clears the capture failure, its intent, the native error and its tokens together.
  void clearShortcutCaptureFailure();

  // The status-bar symbol of the recorder state.
  QString menuBarIconName() const;
  // "OrvaneCoordinatorState(<recorder>, <overlay>, <n> records)".
  QString toString() const;
};

// The published form: shared, never changed.
using CoordinatorStatePtr = std::shared_ptr<const OrvaneCoordinatorState>;

}  // namespace orvane
