// A quick capture from start to stored entry, over fakes of the microphone, the recogniser,
// the resolver and the agent, a real entries file and virtual time.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <chrono>

#include "core/src/capture/capture_session.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "tests/core/capture/capture_test_times.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane::test {

// Start of the virtual clock. Relative words in the session tests count from here: 明天下午3点 is
// 2025-03-06 15:00, and 今天早上7点 has already passed.
inline const Instant kNow = wall(QStringLiteral("2025-03-05 09:00"));

// The coordinator as the session sees it: the last values it was given.
class FakeHost final : public RecordingHost {
 public:
  // Builds a new snapshot on each call with only the recorder state filled in, so a pointer kept
  // from earlier does not follow later changes.
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return false; }
  PermissionState permissionState() const override { return permissions; }
  // Leaves the permissions untouched, so a denial set by a test before start() is still there
  // after the refresh.
  QCoro::Task<void> refreshPermissions() override { co_return; }
  void setRecorderState(RecorderState state) override { recorder = state; }
  void showOverlay(OverlayState state) override { overlays.append(state); }
  // Hiding goes into the same list as showing, which keeps their order and makes overlays.back()
  // what the user sees last.
  void hideOverlay() override { overlays.append(OverlayHidden{}); }
  void setLivePreviewText(const QString& text) override { preview = text; }
  void setInputLevel(double level) override { levels.append(level); }
  void setElapsed(Duration e) override { elapsed = e; }
  void setErrorMessage(std::optional<LocalizedMessage>) override {}
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope>, QString,
                                                             double) override {
    co_return Shared<HistoryRecord>();
  }
  QCoro::Task<void> persistFailedVoiceInput(QString, double, QString) override { co_return; }
  void recordVoiceInputLatencyReport(const QString&) override {}
  void presentToast(ToastItem, std::optional<Millis>) override {}
  void dismissToast(const QString&) override {}
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  PermissionState permissions{PermissionStatus::authorized};
  QList<OverlayState> overlays;
  QList<double> levels;
  QString preview;
  Duration elapsed{0};
};

class FakeResolver final : public CaptureResolver {
 public:
  // The call is recorded before the answer is awaited, so a test that holds the answers can still
  // see that the resolver was reached. The cancellation token is ignored: a released answer
  // arrives even after cancel(), and the session has to drop it.
  QCoro::Task<CaptureDecision> resolve(CancellationToken, QString, QString,
                                       CaptureReferenceTime reference,
                                       QString transcript) override {
    references.append(reference);
    transcripts.append(transcript);
    // With no answer queued the decision is noAction, which stores nothing.
    co_return co_await answers.next(
        [] { return CaptureDecision(QString(), capture_kind::noAction); });
  }
  FakeAnswers<CaptureDecision> answers;
  QList<CaptureReferenceTime> references;
  QStringList transcripts;
};

class CaptureSessionTest : public ::testing::Test {
 protected:
  CaptureSessionParts parts(bool withAgent, bool withResolver) {
    CaptureSessionParts p{capture, paths, clock, scheduler, entries};
    p.recognitionSettings = [] { return CaptureRecognitionSettings{}; };  // the cloud
    // The lambda only forwards to a static coroutine. A lambda that was itself a coroutine would
    // reach its captures through the closure, which may be gone when it resumes; `self` and the
    // path live in the coroutine's own frame.
    p.cloudTranscribe = [this](QString path, CancellationToken, QStringList) {
      return transcribe(this, std::move(path));
    };
    // A null resolver, like an unset submitToAgent, means that the service is absent.
    p.resolver = withResolver ? &resolver : nullptr;
    if (withAgent)
      p.submitToAgent = [this](QString, QString text, Instant, QString) {
        return submit(this, std::move(text));
      };
    // Fixed, so that spoken times do not depend on the machine's own zone.
    p.zone = shanghai();
    return p;
  }
  static QCoro::Task<QString> transcribe(CaptureSessionTest* self, QString path) {
    self->transcribedPaths.append(path);
    co_return co_await self->transcripts.next();
  }
  static QCoro::Task<void> submit(CaptureSessionTest* self, QString text) {
    self->submitted.append(text);
    co_return;
  }
  QuickCaptureHooks hooks() {
    QuickCaptureHooks h;
    h.uiLanguage = [] { return QStringLiteral("zh-Hans"); };
    h.cancelAgentAnswer = [] { return noWork(); };
    h.startPendingAnswer = [this] { ++pendingAnswerStarts; };
    h.showTasks = [this] { ++showTasksCalls; };
    return h;
  }
  static QCoro::Task<void> noWork() { co_return; }

  // The entries are loaded before a session exists that could add to them.
  void SetUp() override {
    runTask(entries.load());
    session = std::make_unique<CaptureSession>(host, hooks(), parts(true, true));
  }
  // The session goes first, since it works on the entries that are disposed of next.
  void TearDown() override {
    session.reset();
    runTask(entries.dispose());
  }

  // Starts, records for `length` (a file of that recording on disk) and stops with
  // `transcript`.
  void speak(const QString& transcript, Duration length = std::chrono::seconds(3)) {
    // The order matters: the transcript is queued before stop() asks for it, and the file can be
    // written only after start(), when lastSession() is this run's.
    transcripts.enqueue(transcript);
    runTask(session->start({}));
    ASSERT_TRUE(session->isRecording());
    writeRecording();
    // The virtual clock does not move here, so the length is set by hand; a 400 ms recording would
    // be discarded before transcription.
    capture.lastSession()->elapsedValue = length;
    runTask(session->stop());
  }
  // The microphone's file, as a real capture leaves it.
  void writeRecording() {
    QFile file(capture.lastSession()->path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    // Not real audio: the transcript comes from the queue, and tests only check that the file is
    // removed.
    file.write("RIFF-pretend-capture");
  }
  QStringList contents() const {
    QStringList out;
    for (const EntryItem& entry : entries.entries())
      out << entry.content;
    return out;
  }

  // Members are built in this order and destroyed in reverse: the clock needs the scheduler, the
  // entries need paths, clock, scheduler and reminders, and the session, declared last, goes
  // first.
  FakeScheduler scheduler;
  FakeClock clock{scheduler, kNow};
  FakeAppPaths paths;
  FakeAudioCapture capture;
  FakeReminderPort reminders;
  CaptureEntryController entries{paths.appDataDir(), clock, scheduler, &reminders, shanghai()};
  FakeHost host;
  FakeResolver resolver;
  FakeAnswers<QString> transcripts;
  QStringList transcribedPaths;
  QStringList submitted;
  int pendingAnswerStarts = 0;
  int showTasksCalls = 0;
  std::unique_ptr<CaptureSession> session;
};

}  // namespace orvane::test
