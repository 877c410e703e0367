#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/permission_state.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/orchestration/shared.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"
#include "core/src/voice/cloud_voice_availability.h"

namespace orvane {

// How the recording sessions (dictation, meeting, quick capture) report to the coordinator:
// they never touch the application state, the overlay or the history themselves. Only the
// sessions write the active recording mode; the coordinator's toggles only read it.
class RecordingHost {
 public:
  virtual ~RecordingHost() = default;

  // The current application state.
  virtual CoordinatorStatePtr state() const = 0;
  virtual std::optional<RecordingMode> activeRecordingMode() const = 0;
  // Set by the session whose recording starts, cleared when it ends.
  virtual void setActiveRecordingMode(std::optional<RecordingMode> mode) = 0;
  // Starts are refused once shutdown has begun.
  virtual bool isShuttingDown() const = 0;
  virtual PermissionState permissionState() const = 0;
  // Re-reads the permissions.
  virtual QCoro::Task<void> refreshPermissions() = 0;

  // The setters publish only when the value changed.
  virtual void setRecorderState(RecorderState state) = 0;
  virtual void showOverlay(OverlayState state) = 0;
  virtual void hideOverlay() = 0;
  virtual void setLivePreviewText(const QString& text) = 0;
  virtual void setInputLevel(double level) = 0;
  virtual void setElapsed(Duration elapsed) = 0;
  // Always publishes; none clears the message.
  virtual void setErrorMessage(std::optional<LocalizedMessage> message) = 0;

  // Stores a dictation result in the history and makes it the latest result.
  virtual QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(
      Shared<SpeechTextEnvelope> envelope, QString audioPath, double durationSeconds) = 0;
  // Stores a dictation whose recognition failed, with its recording and the failure (a message
  // key or a text), so that it can be transcribed again from the history.
  virtual QCoro::Task<void> persistFailedVoiceInput(QString audioPath, double durationSeconds,
                                                    QString failure) = 0;
  virtual void recordVoiceInputLatencyReport(const QString& line) = 0;
  // Shows a toast for `autoDismissAfter` (6 s when absent).
  virtual void presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) = 0;
  // Takes a toast away before its time (one that is no longer true); an unknown id does nothing.
  virtual void dismissToast(const QString& id) = 0;
  // What a cloud run learned about the service; drops any availability check in flight.
  virtual void setCloudVoiceAvailability(CloudVoiceAvailability availability) = 0;
  // The meeting session calls it when the maximum duration is reached.
  virtual QCoro::Task<void> stopMultiSpeakerRecording() = 0;
};

}  // namespace orvane
