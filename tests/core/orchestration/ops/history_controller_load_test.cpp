// The history controller before and while it loads: a quit during the start must not replace
// the user's history with the empty list the application has so far, and a record made
// meanwhile joins the loaded ones.

#include <gtest/gtest.h>

#include <QFile>

#include "core/src/history/lumeth_stats.h"
#include "core/src/orchestration/default_history_controller.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

HistoryRecord dictation(const QString& id) {
  HistoryRecord record{.id = id, .createdAt = test::FakeClock::kDefaultStart};
  record.rawTranscript = record.optimizedText = QStringLiteral("words of ") + id;
  record.audioDurationSeconds = 2;
  return record;
}

class HistoryControllerLoadTest : public ::testing::Test {
 protected:
  HistoryControllerLoadTest() {
    for (int i = 0; i < 50; ++i)
      stored.append(dictation(QStringLiteral("stored-%1").arg(i)));
    QFile file(path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(HistoryStore::encode(stored));
  }

  QString path() const { return paths.appDataDir() + QStringLiteral("/history.json"); }
  QByteArray onDisk() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  test::FakeClock clock;
  test::FakeAppPaths paths;
  QList<HistoryRecord> stored;
  std::unique_ptr<HistoryStore> store = HistoryStore::fromPaths(paths, clock);
  DefaultHistoryController controller{*store, clock};
};

TEST_F(HistoryControllerLoadTest, AFlushBeforeTheLoadLeavesTheFileAsItIs) {
  const QByteArray before = onDisk();
  runTask(controller.flush());
  EXPECT_EQ(onDisk(), before);
}

TEST_F(HistoryControllerLoadTest, AQuitWhileTheHistoryLoadsLeavesTheFileAsItIs) {
  const QByteArray before = onDisk();
  QCoro::Task<void> loading = controller.load();
  runTask(controller.flush());
  EXPECT_EQ(onDisk(), before);
  runTask(std::move(loading));
  EXPECT_EQ(controller.records().get(), stored);
  EXPECT_EQ(onDisk(), before);
}

TEST_F(HistoryControllerLoadTest, ARecordMadeWhileTheHistoryLoadsJoinsTheLoadedOnes) {
  QCoro::Task<void> loading = controller.load();
  const HistoryRecord made = runTask(controller.insert(dictation(QStringLiteral("new"))));
  runTask(std::move(loading));

  QList<HistoryRecord> expected = stored;
  expected.prepend(made);
  EXPECT_EQ(controller.records().get(), expected);
  // A small file may be read before the record is made; the record then goes to the journal
  // and the file is rewritten in the background. Flushed, the file holds it in either order.
  runTask(controller.flush());
  EXPECT_EQ(HistoryStore::decode(onDisk()), expected);
  EXPECT_EQ(controller.dashboardMetrics().get(),
            LumethStats::dashboardMetrics(expected, clock.now()));
}

}  // namespace
}  // namespace orvane
