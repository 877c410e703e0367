#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/content/content_audio_given_up.h"
#include "core/src/history/managed_audio.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/util/instant.h"
#include "core/src/util/scheduler.h"

namespace orvane {

struct AgentAnswer;

// What the coordinator hands each collaborator it builds: the calls back into it.

struct PermissionsHooks {
  // The current shortcuts need input monitoring (asks the shortcut controller).
  std::function<bool()> inputMonitoringRequired;
  // The notification status changed: reconcile the scheduled reminders (never fails).
  std::function<QCoro::Task<void>()> notificationStatusChanged;
};

struct FirstRunHooks {
  std::function<void()> startLivePermissionPolling;
  std::function<void()> stopLivePermissionPolling;
};

struct ShortcutHooks {
  std::function<bool()> isShuttingDown;
  // A shortcut was triggered.
  std::function<void(ShortcutIntent)> dispatchIntent;
  std::function<void(ToastItem, std::optional<Millis>)> presentToast;
};

struct UploadHooks {
  // The instant from which uploaded character counts count grapheme clusters; none when it
  // could not be established.
  std::optional<Instant> charCountWatermark;
  std::function<bool()> isSignedIn;
  // A record's audio was given up after failed transcodings (may be empty).
  std::function<void(const ContentAudioGivenUp&)> reportAudioGivenUp;
};

struct AnswerHooks {
  // An answer turned out to be a capture command: the agent's decision object, the answer id,
  // the question, and whether the answer's run is still current. Fails when the decision is
  // malformed.
  std::function<QCoro::Task<void>(nlohmann::json decision, QString answerId, QString question,
                                  std::function<bool()> isCurrent)>
      executeAgentAction;
  // An answer has completed.
  std::function<void(const AgentAnswer&)> answerReady;
};

struct QuickCaptureHooks {
  // The user-interface language ("zh-Hans" when none was chosen).
  std::function<QString()> uiLanguage;
  std::function<QCoro::Task<void>()> cancelAgentAnswer;
  std::function<void()> startPendingAnswer;
  // Brings the main window forward at the tasks.
  std::function<void()> showTasks;
};

struct VoiceInputHooks {
  // Deletes a recording that led to no record, unless a record refers to its path.
  std::function<QCoro::Task<void>(QString path)> discardRecording;
};

struct MeetingHooks {
  // "lumeth.meeting.allow-empty-upload".
  std::function<bool()> allowEmptyUpload;
  // Deletes a recording inside the recordings folder.
  std::function<QCoro::Task<HistoryAudioDeletionResult>(QString path)> deleteRecording;
  // Run when the maximum duration is reached, and when the capture ended by itself (the device
  // went away, its file could not be written): the coordinator's stop, which hands a kept
  // recording on.
  std::function<QCoro::Task<void>()> stopAtMaximumDuration;
};

struct MeetingWorkflowHooks {
  // Selects the record and brings the main window forward at the history.
  std::function<void(const QString& recordId)> openRecord;
};

}  // namespace orvane
