// A quick capture's runs follow each other cleanly: a stop that finishes late belongs to its
// own run, and a failed bookkeeping step after an entry was stored does not undo the capture.
#include "tests/core/capture/capture_session_fixture.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::CaptureSessionTest;
using test::runTask;

TEST_F(CaptureSessionTest, AStopThatEndsAfterTheNextStartLeavesThatRunAlone) {
  runTask(session->start({}));
  const auto first = capture.lastSession();
  first->elapsedValue = 3s;
  first->stopAnswers.hold();
  auto stopping = session->stop();  // the microphone has not answered yet
  runTask(session->cancel());
  runTask(session->start({}));
  const auto second = capture.lastSession();
  ASSERT_NE(first, second);
  ASSERT_TRUE(session->isRecording());

  first->stopAnswers.release();
  runTask(std::move(stopping));
  ASSERT_TRUE(session->isRecording());

  second->emitLevel(0.25);
  ASSERT_FALSE(host.levels.isEmpty());
  EXPECT_EQ(host.levels.last(), 0.25);
  AudioDeviceEvent lost;
  lost.fatal = true;
  second->emitDeviceEvent(lost);
  runTask(test::waitUntil([&] { return !session->isRecording(); }));
  EXPECT_TRUE(second->wasCancelled());
}

TEST_F(CaptureSessionTest, AStoredEntryIsACaptureEvenWhenTheReconcileAfterItFails) {
  resolver.answers.failNext(OrvaneException(QStringLiteral("service down")));  // a local reminder
  transcripts.enqueue(QStringLiteral("提醒我明天下午3点开会"));
  reminders.scheduleOutcome.hold();
  runTask(session->start({}));
  writeRecording();
  capture.lastSession()->elapsedValue = 3s;
  auto stopping = session->stop();
  // The entry is stored; the reconcile after it schedules the reminder and then saves its
  // status, which fails: the file has become a folder that cannot be replaced.
  runTask(test::waitUntil([&] { return !reminders.scheduled.isEmpty(); }));
  ASSERT_EQ(entries.entries().size(), 1);
  const QString file = QDir(paths.appDataDir()).filePath(QStringLiteral("entries.json"));
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/blocked")));
  reminders.scheduleOutcome.release();
  runTask(std::move(stopping));

  ASSERT_EQ(entries.entries().size(), 1);
  EXPECT_EQ(entries.entries().front().content, QStringLiteral("开会"));
  EXPECT_TRUE(std::holds_alternative<OverlayCaptureCompleted>(host.overlays.back()));
  for (const OverlayState& state : host.overlays)
    EXPECT_FALSE(std::holds_alternative<OverlayFailed>(state));
  QDir(file).removeRecursively();
}

}  // namespace
}  // namespace orvane
