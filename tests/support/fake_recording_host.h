/*
 * Keeps what a recording session reports in plain fields and builds state() from them on request.
 * Single values are overwritten by the next setter, while overlays, toasts and failed dictations
 * collect in lists. Sessions also read their own reports back: the meeting and quick capture fakes
 * choose their path by the recorder state found in state().
 */
#pragma once

#include <QList>
#include <memory>
#include <optional>
#include <utility>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/orchestration/recording_host.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// The coordinator as a recording session sees it: it keeps what it is given (overlays and
// toasts as lists, in order) and answers the permissions and the shutdown flag the test sets.
class FakeRecordingHost final : public RecordingHost {
 public:
  struct Toast {
    ToastItem item;
    std::optional<Millis> autoDismissAfter;
  };

  // Builds a new snapshot at each call, so a pointer taken earlier keeps its old values. The
  // active mode, permissions, preview text and toasts are not copied into it.
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    state->errorMessage = errorMessage;
    state->recordingElapsed = elapsed;
    state->inputLevel = inputLevel;
    state->overlayState = overlay();
    state->isShuttingDown = shuttingDown;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return shuttingDown; }
  PermissionState permissionState() const override { return permissions; }
  QCoro::Task<void> refreshPermissions() override {
    ++permissionRefreshes;
    co_await refreshOutcome.pass();
  }
  void setRecorderState(RecorderState state) override { recorder = std::move(state); }
  void showOverlay(OverlayState state) override { overlays.append(std::move(state)); }
  // Hiding is an entry of its own: showing one overlay and hiding it leaves two entries, and
  // overlay() answers hidden.
  void hideOverlay() override { overlays.append(OverlayHidden{}); }
  void setLivePreviewText(const QString& text) override { previewText = text; }
  void setInputLevel(double level) override { inputLevel = level; }
  void setElapsed(Duration e) override { elapsed = e; }
  void setErrorMessage(std::optional<LocalizedMessage> message) override {
    errorMessage = std::move(message);
  }
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope>, QString,
                                                             double) override {
    // Answers an empty record and notes nothing, unlike persistFailedVoiceInput() below.
    co_return Shared<HistoryRecord>();
  }
  QCoro::Task<void> persistFailedVoiceInput(QString audioPath, double durationSeconds,
                                            QString failure) override {
    failedDictations << FailedDictation{audioPath, durationSeconds, failure};
    co_return;
  }
  void recordVoiceInputLatencyReport(const QString&) override {}
  void presentToast(ToastItem toast, std::optional<Millis> autoDismissAfter) override {
    // The dismiss time is only stored. No timer runs, so a toast stays listed until dismissToast()
    // names its id.
    toasts.append(Toast{std::move(toast), autoDismissAfter});
  }
  void dismissToast(const QString& id) override {
    // Removes every toast with this id, so duplicates go together; an unknown id changes nothing.
    toasts.removeIf([&id](const Toast& shown) { return shown.item.id == id; });
  }
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override {
    // Only counts the request. Mode and recorder state stay as they are, so a test that needs the
    // meeting to end must end it itself.
    ++meetingStopRequests;
    co_return;
  }

  // The overlay shown last; hidden when none was shown.
  OverlayState overlay() const { return overlays.isEmpty() ? OverlayHidden{} : overlays.last(); }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  // Read by both isShuttingDown() and state(), so the two agree.
  bool shuttingDown = false;
  // Authorized from the start, so only tests about missing permissions need to set it.
  PermissionState permissions{PermissionStatus::authorized};
  FakeOutcome refreshOutcome;
  int permissionRefreshes = 0;
  QList<OverlayState> overlays;
  QString previewText;
  double inputLevel = 0;
  Duration elapsed{0};
  std::optional<LocalizedMessage> errorMessage;
  QList<Toast> toasts;
  int meetingStopRequests = 0;
  // Comparable as a whole, so a test can match an entry against an expected one.
  struct FailedDictation {
    QString audioPath;
    double durationSeconds = 0;
    QString failure;
    bool operator==(const FailedDictation&) const = default;
  };
  QList<FailedDictation> failedDictations;
};

}  // namespace orvane::test
