// A quick capture from start to stored entry, over fakes of the microphone, the recogniser,
// the resolver and the agent, a real entries file and virtual time.

#include "tests/core/capture/capture_session_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::CaptureSessionTest;
using test::runTask;
using test::wall;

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
  // Every run's recording was on disk and is gone.
  ASSERT_EQ(transcribedPaths.size(), 5);
  for (const QString& path : transcribedPaths)
    EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  EXPECT_EQ(showTasksCalls, 0) << "every reminder was scheduled";

  // A reminder the system will not deliver sends the user to the tasks instead.
  reminders.statuses.set(NotificationPermissionStatus::denied);
  resolver.answers.failNext(OrvaneException(QStringLiteral("service down")));
  speak(QStringLiteral("提醒我明天下午4点开会"));
  ASSERT_EQ(entries.entries().front().kind(), EntryKind::reminder);
  EXPECT_EQ(showTasksCalls, 1);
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
