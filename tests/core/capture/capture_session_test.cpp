// A quick capture from start to stored entry, over fakes of the microphone, the recogniser,
// the resolver and the agent, a real entries file and virtual time.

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

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::wall;

const Instant kNow = wall(QStringLiteral("2025-03-05 09:00"));

// The coordinator as the session sees it: the last values it was given.
class FakeHost final : public RecordingHost {
 public:
  CoordinatorStatePtr state() const override {
    auto state = std::make_shared<OrvaneCoordinatorState>();
    state->recorderState = recorder;
    return state;
  }
  std::optional<RecordingMode> activeRecordingMode() const override { return mode; }
  void setActiveRecordingMode(std::optional<RecordingMode> m) override { mode = m; }
  bool isShuttingDown() const override { return false; }
  PermissionState permissionState() const override { return permissions; }
  QCoro::Task<void> refreshPermissions() override { co_return; }
  void setRecorderState(RecorderState state) override { recorder = state; }
  void showOverlay(OverlayState state) override { overlays.append(state); }
  void hideOverlay() override { overlays.append(OverlayHidden{}); }
  void setLivePreviewText(const QString& text) override { preview = text; }
  void setInputLevel(double) override {}
  void setElapsed(Duration e) override { elapsed = e; }
  void setErrorMessage(std::optional<LocalizedMessage>) override {}
  QCoro::Task<Shared<HistoryRecord>> persistVoiceInputResult(Shared<SpeechTextEnvelope>, QString,
                                                             double) override {
    co_return Shared<HistoryRecord>();
  }
  void recordVoiceInputLatencyReport(const QString&) override {}
  void presentToast(ToastItem, std::optional<Millis>) override {}
  void setCloudVoiceAvailability(CloudVoiceAvailability) override {}
  QCoro::Task<void> stopMultiSpeakerRecording() override { co_return; }

  RecorderState recorder = RecorderIdle{};
  std::optional<RecordingMode> mode;
  PermissionState permissions{PermissionStatus::authorized};
  QList<OverlayState> overlays;
  QString preview;
  Duration elapsed{0};
};

class FakeResolver final : public CaptureResolver {
 public:
  QCoro::Task<CaptureDecision> resolve(CancellationToken, QString, QString,
                                       CaptureReferenceTime reference,
                                       QString transcript) override {
    references.append(reference);
    transcripts.append(transcript);
    co_return co_await answers.next(
        [] { return CaptureDecision(QString(), capture_kind::noAction); });
  }
  test::FakeAnswers<CaptureDecision> answers;
  QList<CaptureReferenceTime> references;
  QStringList transcripts;
};

class CaptureSessionTest : public ::testing::Test {
 protected:
  CaptureSessionParts parts(bool withAgent, bool withResolver) {
    CaptureSessionParts p{capture, paths, clock, scheduler, entries};
    p.recognitionSettings = [] { return CaptureRecognitionSettings{}; };  // the cloud
    p.cloudTranscribe = [this](QString path, CancellationToken, QStringList) {
      return transcribe(this, std::move(path));
    };
    p.resolver = withResolver ? &resolver : nullptr;
    if (withAgent)
      p.submitToAgent = [this](QString, QString text, Instant, QString) {
        return submit(this, std::move(text));
      };
    p.zone = test::shanghai();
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

  void SetUp() override {
    runTask(entries.load());
    session = std::make_unique<CaptureSession>(host, hooks(), parts(true, true));
  }
  void TearDown() override {
    session.reset();
    runTask(entries.dispose());
  }

  // Starts, records for `length` and stops with `transcript`.
  void speak(const QString& transcript, Duration length = 3s) {
    transcripts.enqueue(transcript);
    runTask(session->start({}));
    ASSERT_TRUE(session->isRecording());
    capture.lastSession()->elapsedValue = length;
    runTask(session->stop());
  }
  QStringList contents() const {
    QStringList out;
    for (const EntryItem& entry : entries.entries())
      out << entry.content;
    return out;
  }

  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler, kNow};
  test::FakeAppPaths paths;
  test::FakeAudioCapture capture;
  test::FakeReminderPort reminders;
  CaptureEntryController entries{paths.appDataDir(), clock, scheduler, &reminders,
                                 test::shanghai()};
  FakeHost host;
  FakeResolver resolver;
  test::FakeAnswers<QString> transcripts;
  QStringList transcribedPaths;
  QStringList submitted;
  int pendingAnswerStarts = 0;
  int showTasksCalls = 0;
  std::unique_ptr<CaptureSession> session;
};

TEST_F(CaptureSessionTest, RulesBeforeAndAfterTheService) {
  const Instant threePm = wall(QStringLiteral("2025-03-06 15:00"));
  struct Case {
    const char* transcript;
    std::optional<CaptureDecision> service;  // none: the service fails
    const char* stored;
    EntryKind kind;
  };
  const Case cases[] = {
      // The service's note is taken.
      {"帮我记一下买牛奶", CaptureDecision(QStringLiteral("买牛奶"), capture_kind::record),
       "买牛奶", EntryKind::record},
      // The service fails: the local reminder is used.
      {"提醒我明天下午3点开会", std::nullopt, "开会", EntryKind::reminder},
      // A task where a reminder was asked for is refused: the local reminder is used.
      {"提醒我明天下午3点吃药", CaptureDecision(QStringLiteral("吃药"), capture_kind::task), "吃药",
       EntryKind::reminder},
      // A commitment turns the service's note into a to-do.
      {"我要买面包", CaptureDecision(QStringLiteral("买面包"), capture_kind::record), "买面包",
       EntryKind::todo},
      // The service's reminder for a wrapped reminder command.
      {"记一下 提醒我明天下午3点交报告",
       CaptureDecision(QStringLiteral("交报告"), capture_kind::reminder, std::nullopt, std::nullopt,
                       threePm),
       "交报告", EntryKind::reminder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript);
    if (c.service)
      resolver.answers.enqueue(*c.service);
    else
      resolver.answers.failNext(OrvaneException(QStringLiteral("service down")));
    speak(QString::fromUtf8(c.transcript));
    ASSERT_FALSE(session->isBusy());
    ASSERT_FALSE(entries.entries().isEmpty());
    const EntryItem stored = entries.entries().front();
    EXPECT_EQ(stored.content, QString::fromUtf8(c.stored));
    EXPECT_EQ(stored.kind(), c.kind);
    EXPECT_TRUE(std::holds_alternative<OverlayCaptureCompleted>(host.overlays.back()));
    EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
  }
  EXPECT_EQ(resolver.transcripts.size(), 5);
  EXPECT_EQ(resolver.references.front().zone, test::shanghai());
  for (const QString& path : transcribedPaths)
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CaptureSessionTest, AnUtteranceThatIsNoCaptureGoesToTheAgent) {
  speak(QStringLiteral("今天天气怎么样"));
  EXPECT_EQ(submitted, QStringList{QStringLiteral("今天天气怎么样")});
  EXPECT_TRUE(resolver.transcripts.isEmpty());
  EXPECT_TRUE(entries.entries().isEmpty());
  EXPECT_EQ(pendingAnswerStarts, 1);  // only after the capture ended
  EXPECT_FALSE(session->isPresenting());
  EXPECT_TRUE(std::holds_alternative<OverlayHidden>(host.overlays.back()));

  // Without an agent the resolver decides; "no action" stores nothing.
  session = std::make_unique<CaptureSession>(host, hooks(), parts(false, true));
  speak(QStringLiteral("今天天气怎么样"));
  EXPECT_EQ(resolver.transcripts.size(), 1);
  EXPECT_TRUE(entries.entries().isEmpty());
  EXPECT_TRUE(std::holds_alternative<OverlayHidden>(host.overlays.back()));
}

TEST_F(CaptureSessionTest, StopsByItselfAfter180Seconds) {
  transcripts.enqueue(QStringLiteral("记一下 买牛奶"));
  resolver.answers.enqueue(CaptureDecision(QStringLiteral("买牛奶"), capture_kind::record));
  runTask(session->start({}));
  ASSERT_TRUE(session->isRecording());
  capture.lastSession()->elapsedValue = 180s;
  clock.advance(179'500ms);
  EXPECT_TRUE(session->isRecording());
  EXPECT_EQ(host.elapsed, 179'500ms);  // the 500 ms tick
  clock.advance(500ms);
  runTask(entries.pendingWork());
  EXPECT_FALSE(session->isRecording());
  EXPECT_FALSE(session->isBusy());
  EXPECT_EQ(contents(), QStringList{QStringLiteral("买牛奶")});
  EXPECT_EQ(scheduler.pendingCount(), 1u);  // only the entries' reconcile timer
}

TEST_F(CaptureSessionTest, ShortOrPastCapturesAreDiscardedWithoutMessage) {
  runTask(session->start({}));
  capture.lastSession()->elapsedValue = 400ms;
  runTask(session->stop());
  EXPECT_TRUE(transcribedPaths.isEmpty());
  EXPECT_TRUE(std::holds_alternative<OverlayHidden>(host.overlays.back()));

  resolver.answers.failNext(OrvaneException(QStringLiteral("service down")));
  speak(QStringLiteral("提醒我今天早上7点开会"));  // 07:00 has passed
  EXPECT_TRUE(entries.entries().isEmpty());
  EXPECT_TRUE(std::holds_alternative<OverlayHidden>(host.overlays.back()));
  speak(QStringLiteral("   "));
  EXPECT_TRUE(entries.entries().isEmpty());
}

TEST_F(CaptureSessionTest, CancellingWhileTheResolverWaitsLeavesNothing) {
  resolver.answers.hold();
  resolver.answers.enqueue(CaptureDecision(QStringLiteral("买牛奶"), capture_kind::record));
  transcripts.enqueue(QStringLiteral("帮我记一下买牛奶"));
  runTask(session->start({}));
  capture.lastSession()->elapsedValue = 2s;
  auto stopping = session->stop();
  ASSERT_EQ(resolver.transcripts.size(), 1);
  runTask(session->cancel());
  resolver.answers.release();
  runTask(std::move(stopping));
  EXPECT_TRUE(entries.entries().isEmpty());
  for (const OverlayState& state : host.overlays)
    EXPECT_FALSE(std::holds_alternative<OverlayFailed>(state));
  EXPECT_FALSE(session->isBusy());
}

TEST_F(CaptureSessionTest, TheRecordingsFolderIsCreatedPrivate) {
  runTask(session->start({}));
  ASSERT_TRUE(session->isRecording());
  EXPECT_EQ(QFile::permissions(paths.recordingsDir()), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadUser |
                                                           QFile::WriteUser | QFile::ExeUser);
  runTask(session->cancel());
}

TEST_F(CaptureSessionTest, FailuresShowTheFailureInTheUsersLanguage) {
  host.permissions.microphone = PermissionStatus::denied;
  runTask(session->start({}));
  EXPECT_FALSE(session->isBusy());
  EXPECT_EQ(
      host.overlays.back(),
      OverlayState(OverlayFailed{LocalizedMessage::literal(QStringLiteral("未能完成记录。"))}));
  EXPECT_TRUE(std::holds_alternative<RecorderIdle>(host.recorder));
}

}  // namespace
}  // namespace orvane
