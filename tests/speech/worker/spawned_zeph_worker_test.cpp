/*
 * Runs the real worker program as a child process and checks its client from start to end: a
 * recognition, failures carried back over the process boundary, a crash, a hang and a program that
 * cannot start. Requests are coroutines that runTask drives to their result, while the shutdown
 * timeout runs on a fake scheduler and passes only when a test advances it. Signals stop or kill
 * the child at chosen moments. After a shutdown or crash the worker object stays usable, but
 * reports itself dead and refuses requests.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <cerrno>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/worker/spawned_zeph_worker.h"
#include "speech/src/worker/zeph_worker_dead_exception.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

using test::runTask;

class SpawnedZephWorkerTest : public ::testing::Test {
 protected:
  // Starts a child that uses the fixture's fake scheduler by pointer. The tests keep the worker in
  // a local variable, so it is released before the scheduler_ member goes.
  std::shared_ptr<SpawnedZephWorker> spawn(std::optional<QString> libraryDir = std::nullopt) {
    SpawnedZephWorker::Options options;
    options.program = test::zephWorkerProgram();
    options.libraryDir = std::move(libraryDir);
    options.scheduler = &scheduler_;
    return runTask(SpawnedZephWorker::spawn(std::move(options)));
  }

  // Runs a task that is expected to fail and returns a copy of its exception. If the task
  // succeeds, the test is marked as failed but goes on with a placeholder of kind unknown, so the
  // caller's own checks will usually fail as well.
  template <typename T>
  static SpeechRecognitionException failureOf(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const SpeechRecognitionException& error) {
      return error;
    }
    ADD_FAILURE() << "no failure";
    return SpeechRecognitionException(SpeechRecognitionFailure::unknown, QString());
  }

  // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
  // was not yet reaped still exists, so true means that it was reaped too.
  static bool processGone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
  }

  test::FakeScheduler scheduler_;
  const QString model_ = test::zephTestModelDir();
};

TEST_F(SpawnedZephWorkerTest, RunsARecognitionInTheChildProcess) {
  auto worker = spawn();
  const qint64 pid = worker->processId();
  EXPECT_GT(pid, 0);
  runTask(worker->prepare(model_));
  EXPECT_TRUE(runTask(worker->startSentence(QStringLiteral("THIS IS A TEST"), model_, false)));
  // The sentence was started with false for partial results, so a chunk answers with an empty text
  // and the words come only from finish().
  EXPECT_EQ(runTask(worker->acceptChunk(test::zephSpeechPcm())), QString());
  const QString text = runTask(worker->finish());
  EXPECT_TRUE(text.startsWith(QStringLiteral("THIS IS A TEST THIS"))) << text.toStdString();

  runTask(worker->shutdown());
  EXPECT_TRUE(worker->isDead());
  // The child's end is reported through the event loop, so the loop has to run until the process
  // has been reaped.
  EXPECT_TRUE(testing::runEventsUntil([pid] { return processGone(pid); }));
  const auto after = failureOf(worker->finish());
  EXPECT_EQ(after.message(), QStringLiteral("the ASR worker is not running"));
  EXPECT_EQ(after.kind(), SpeechRecognitionFailure::recognizerCreationFailed);
  runTask(worker->abort());  // does nothing, fails nothing
}

// The kind and the file name must arrive as separate fields, not just as message text, so that the
// caller can tell a missing model from other failures.
TEST_F(SpawnedZephWorkerTest, FailureRepliesKeepTheirKindAndMissingFile) {
  auto worker = spawn();
  const auto missing = failureOf(worker->prepare(QStringLiteral("/nonexistent")));
  EXPECT_EQ(missing.kind(), SpeechRecognitionFailure::modelMissing);
  EXPECT_EQ(missing.missingFile(), QStringLiteral("encoder-480ms.onnx"));
  runTask(worker->prepare(model_));  // the worker goes on
  runTask(worker->shutdown());
}

// The child starts even with a library it must refuse. It keeps the binding error and reports it,
// with the folder, on the first request that needs the library.
TEST_F(SpawnedZephWorkerTest, AnUnloadableLibraryFailsPrepareButNotTheStart) {
  const QString folder = test::buildDir() + QStringLiteral("/tests/fake-sherpa-old");
  auto worker = spawn(folder);
  const auto failure = failureOf(worker->prepare(model_));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::recognizerCreationFailed);
  EXPECT_EQ(failure.message(),
            QStringLiteral("sherpa-onnx native library could not be loaded from %1: unsupported "
                           "sherpa-onnx version \"1.12.0\" (supported: 1.13.8, 2.0.3)")
                .arg(folder));
  runTask(worker->shutdown());
}

TEST_F(SpawnedZephWorkerTest, ACrashFailsThePendingRequest) {
  auto worker = spawn();
  // The child is stopped first so that it cannot answer the chunk before the kill; the request is
  // then certain to be pending when the process dies. SIGKILL also ends a stopped process.
  const qint64 pid = worker->processId();
  ::kill(static_cast<pid_t>(pid), SIGSTOP);
  auto pending = worker->acceptChunk(QByteArray(3200, 0));
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  const auto failure = failureOf(std::move(pending));
  EXPECT_EQ(failure.message(),
            QStringLiteral("the ASR worker crashed: killed by signal 9 (Killed)"));
  EXPECT_TRUE(worker->isDead());
  // Later requests fail with the general message; the crash text went to the request that was
  // pending.
  EXPECT_EQ(failureOf(worker->prepare(model_)).message(),
            QStringLiteral("the ASR worker is not running"));
}

TEST_F(SpawnedZephWorkerTest, ShutdownOfAHungWorkerKillsItAfterFiveSeconds) {
  auto worker = spawn();
  runTask(worker->prepare(model_));
  const qint64 pid = worker->processId();
  ::kill(static_cast<pid_t>(pid), SIGSTOP);  // alive, but answers nothing

  bool done = false;
  // Kept in a variable: the coroutine refers to the lambda's captures while it is suspended.
  auto shutDown = [&]() -> QCoro::Task<void> {
    co_await worker->shutdown();
    done = true;
  };
  auto shutdown = shutDown();
  QCoreApplication::processEvents();
  // One millisecond short of the limit: the shutdown must still be waiting and the stopped child
  // still exist. The next step makes it 5000 and triggers the kill.
  scheduler_.advance(Millis(4999));
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_FALSE(processGone(pid));
  scheduler_.advance(Millis(1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(done);
  EXPECT_TRUE(worker->isDead());
  // Killed at once and reaped when its end is reported, without blocking the event loop.
  EXPECT_TRUE(testing::runEventsUntil([pid] { return processGone(pid); }));
}

TEST_F(SpawnedZephWorkerTest, AProgramThatCannotStartFailsTheSpawn) {
  SpawnedZephWorker::Options options;
  options.program = QStringLiteral("/nonexistent/orvane-asr-worker");
  options.scheduler = &scheduler_;
  const auto failure = failureOf(SpawnedZephWorker::spawn(std::move(options)));
  // Only the start is compared, as the rest is the reason given for the failed start.
  EXPECT_TRUE(failure.message().startsWith(QStringLiteral("the ASR worker could not start: ")))
      << failure.message().toStdString();
}

}  // namespace
}  // namespace orvane
