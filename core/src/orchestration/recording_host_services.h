#pragma once

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host.h"

namespace orvane {

// The coordinator's side of the RecordingHost role, and the small services around it: toasts,
// the optimiser context and the cloud voice availability check.
class RecordingHostServices final : public RecordingHost {
 public:
  static constexpr Millis kAvailabilityTimeout{10000};

  explicit RecordingHostServices(CoordinatorContext& context) : c_(context) {}

  CoordinatorStatePtr state() const override { return c_.state(); }
  std::optional<RecordingMode> activeRecordingMode() const override {
    return c_.activeRecordingMode;
  }
  void setActiveRecordingMode(std::optional<RecordingMode> mode) override {
    c_.activeRecordingMode = mode;
  }
  bool isShuttingDown() const override { return c_.isShuttingDown; }
  PermissionState permissionState() const override;
  QCoro::Task<void> refreshPermissions() override;

  void setRecorderState(RecorderState state) override;
  void showOverlay(OverlayState state) override;
  void hideOverlay() override;
  void setLivePreviewText(const QString& text) override;
  void setInputLevel(double level) override;
  void setElapsed(Duration elapsed) override;
  void setErrorMessage(std::optional<LocalizedMessage> message) override;
  // After the microphone's reading or the account changed: takes the error message away when
  // the cause it names was seen to hold since it was raised and is gone now (the sound server
  // answers again, a microphone is there, the account signed in); keeps it otherwise. Changes
  // the state without publishing it: the caller publishes.
  void followErrorCause();

  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope> envelope,
                                                             QString audioPath,
                                                             double durationSeconds) override;
  QCoro::Task<void> persistFailedVoiceInput(QString audioPath, double durationSeconds,
                                            QString failure) override;
  void recordVoiceInputLatencyReport(const QString& line) override;
  void presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) override;
  void dismissToast(const QString& id) override;
  void setCloudVoiceAvailability(CloudVoiceAvailability availability) override;
  QCoro::Task<void> stopMultiSpeakerRecording() override;

  // Bound by the coordinator to recording control's stop (it is built after this object).
  std::function<QCoro::Task<void>()> stopMeeting;
  // Bound by the coordinator to its refreshPermissions operation (which also re-applies the
  // shortcut registration); without it the permissions are only re-read.
  std::function<QCoro::Task<void>()> refreshPermissionsOperation;

  void presentMeetingStreamFallbackToast();
  // The key terms of every recognition and meeting request: at most 10 distinct vocabulary
  // terms, newest first, each cut to 30 code points.
  QStringList keytermSnapshot() const;
  // The texts of all vocabulary terms, in vocabulary order.
  QStringList protectedTermSnapshot() const;
  // Hands the resolved scene, the polish level and the protected terms to the final optimiser.
  void pushOptimizerContext();
  // Asks the cloud what it offers for dictation (at most 10 s) and applies the answer unless
  // a newer check, an applied value or dispose came in between. Never fails.
  QCoro::Task<void> refreshCloudVoiceAvailability();

 private:
  CauseReading causeReading() const;

  CoordinatorContext& c_;
};

}  // namespace orvane
