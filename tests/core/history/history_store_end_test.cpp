// Nothing the history store started on the thread pool outlives it: drained() completes only
// once that work is over there, and so does the store's end, so that neither a test nor the
// program's quit ends while a step of the store still runs on the pool.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "core/src/history/history_store.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/fake_clock.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

// How long a worker thread may take to start: a hang guard, not a timing.
constexpr int kStartGuardMs = 20000;

QCoro::Task<void> noteWhenDrained(HistoryStore& store, bool& drained) {
  co_await store.drained();
  drained = true;
}

// A history whose one record has a recording but no length: the load measures it on a worker
// thread, with a probe that waits until the test lets it go.
class HistoryStoreEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HistoryRecord dictation = test::dictation();
    dictation.audioFilePath = root_.filePath(QStringLiteral("singleSpeaker-1.wav"));
    test::writeFile(dictation.audioFilePath, QByteArray(64, 'a'));
    test::writeFile(historyPath(), HistoryStore::encode({dictation}));
  }

  QString historyPath() const { return root_.filePath(QStringLiteral("history.json")); }
  std::unique_ptr<HistoryStore> makeStore() {
    return std::make_unique<HistoryStore>(historyPath(), root_.path(), clock_,
                                          [this](const QString&) -> std::optional<double> {
                                            entered_ = true;
                                            gate_.acquire();
                                            measured_ = true;
                                            return 2.0;
                                          });
  }
  // Until the probe runs on its worker thread.
  bool probing() {
    QElapsedTimer guard;
    guard.start();
    while (!entered_) {
      if (guard.hasExpired(kStartGuardMs))
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  QTemporaryDir root_;
  test::FakeClock clock_;
  QSemaphore gate_;
  std::atomic<bool> entered_{false};
  std::atomic<bool> measured_{false};
};

TEST_F(HistoryStoreEndTest, DrainedCompletesOnlyOnceTheStoresWorkOnThePoolIsOver) {
  auto store = makeStore();
  QCoro::Task<QList<HistoryRecord>> loading = store->load();
  ASSERT_TRUE(probing());
  bool drained = false;
  QCoro::Task<void> draining = noteWhenDrained(*store, drained);
  EXPECT_FALSE(drained);

  gate_.release();
  runTask(std::move(draining));
  EXPECT_TRUE(drained);
  EXPECT_TRUE(measured_);
  EXPECT_EQ(runTask(std::move(loading)).first().audioDurationSeconds, 2.0);
}

TEST_F(HistoryStoreEndTest, TheStoresEndWaitsForItsWorkOnThePool) {
  auto store = makeStore();
  QCoro::Task<QList<HistoryRecord>> loading = store->load();
  ASSERT_TRUE(probing());
  std::atomic<bool> ending{false};
  std::thread letGo([&] {
    while (!ending)
      std::this_thread::yield();
    gate_.release();
  });
  ending = true;
  store.reset();
  EXPECT_TRUE(measured_);
  letGo.join();
  runTask(std::move(loading));
}

}  // namespace
}  // namespace orvane
