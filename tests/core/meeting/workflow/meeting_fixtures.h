#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "core/src/api/meeting_transcription_fallback_sink.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/orchestration/toast_item.h"
#include "tests/support/recording_fallback_sink.h"

namespace orvane::test {

// Writes a 16 kHz mono 16-bit WAV file of `seconds` of a quiet tone.
void writeMeetingWav(const QString& path, double seconds);
// Writes `bytes` to `path` as they are.
void writeBytes(const QString& path, const QByteArray& bytes);

// The coordinator as the workflow sees it: the recorder state it reads and what it was shown.
class MeetingHost final : public RecordingHost {
 public:
  CoordinatorStatePtr state() const override;
  std::optional<RecordingMode> activeRecordingMode() const override { return std::nullopt; }
  void setActiveRecordingMode(std::optional<RecordingMode>) override {}
  bool isShuttingDown() const override { return shuttingDown; }
  PermissionState permissionState() const override { return {}; }
  QCoro::Task<void> refreshPermissions() override { co_return; }
  void setRecorderState(RecorderState state) override { recorder = std::move(state); }
  void showOverlay(OverlayState state) override { overlays.append(std::move(state)); }
  void hideOverlay() override { overlays.append(OverlayHidden{}); }
  void setLivePreviewText(const QString&) override {}
  void setInputLevel(double) override {}
  void setElapsed(Duration) override {}
  void setErrorMessage(std::optional<LocalizedMessage>) override {}
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope>, QString,
                                                             double) override {
    co_return Shared<HistoryRecord>();
  }
  QCoro::Task<void> persistFailedVoiceInput(QString, double, QString) override { co_return; }
  void recordVoiceInputLatencyReport(const QString&) override {}
  void presentToast(ToastItem toast, std::optional<Millis> shownFor) override {
    toasts.append({std::move(toast), shownFor});
  }
  // Dismissed toasts stay in `toasts`, for the order of what was said.
  void dismissToast(const QString& id) override { dismissedToasts << id; }
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  struct ShownToast {
    ToastItem toast;
    std::optional<Millis> shownFor;
  };

  RecorderState recorder = RecorderIdle{};
  bool shuttingDown = false;
  QList<OverlayState> overlays;
  QList<ShownToast> toasts;
  QStringList dismissedToasts;
};

}  // namespace orvane::test
