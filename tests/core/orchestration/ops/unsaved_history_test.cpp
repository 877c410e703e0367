// A history that cannot be written is said, not only logged: the person reads why (a full
// disk, a folder Orvane may not write to) in the main window, the list they see stays, and
// what is pending is written as soon as writing works again, without another change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/src/history/history_store.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/history_save_notice.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/full_disk.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/stored_history.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

HistoryRecord dictation(const QString& text) {
  HistoryRecord record;
  record.createdAt = test::FakeClock::kDefaultStart;
  record.rawTranscript = text;
  record.optimizedText = text;
  return record;
}

// How writing fails while the fault is on, and what the person is then told.
struct Fault {
  const char* name;
  // Puts the fault on (the returned object holds it; it is lifted when that goes).
  std::function<std::shared_ptr<void>(const QString& dataFolder)> on;
  const char* key;
  bool namesFolder;
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

class UnsavedHistoryTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paths.isValid());
    store = HistoryStore::fromPaths(paths, clock);
    controller = std::make_unique<DefaultHistoryController>(*store, clock);
    controller->retryFailedSavesWith(scheduler);
    QObject::connect(controller.get(), &HistoryController::saveTroubleChanged, [this] {
      ++troubleSignals;
      notice.update(controller->saveTrouble());
    });
    runTask(controller->load());
  }
  QList<HistoryRecord> onDisk() const { return test::storedHistory(store->historyPath()); }

  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  test::FakeAppPaths paths;
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<DefaultHistoryController> controller;
  ToastCenter toasts{scheduler};
  HistorySaveNotice notice{toasts};
  int troubleSignals = 0;
};

TEST_P(UnsavedHistoryTest, SaysWhyKeepsTheListAndSavesItOnceWritingWorks) {
  const Fault& fault = GetParam();
  std::shared_ptr<void> held = fault.on(QFileInfo(store->historyPath()).absolutePath());
  const HistoryRecord kept = runTask(controller->insert(dictation(QStringLiteral("first"))));
  const HistoryRecord pending = runTask(controller->insert(dictation(QStringLiteral("second"))));

  // Told, in our words, with nothing shown as saved that is not.
  ASSERT_TRUE(controller->saveTrouble());
  LocalizedArgs args;
  if (fault.namesFolder)
    args.insert(QStringLiteral("folder"),
                homeRelative(QFileInfo(store->historyPath()).absolutePath()));
  EXPECT_EQ(controller->saveTrouble(),
            LocalizedMessage::keyed(QString::fromLatin1(fault.key), args));
  EXPECT_EQ(troubleSignals, 1);
  ASSERT_EQ(toasts.toasts().size(), 1);
  EXPECT_EQ(toasts.toasts()[0].title.messageKey, QStringLiteral("historyNotSavedTitle"));
  EXPECT_EQ(toasts.toasts()[0].message, *controller->saveTrouble());
  EXPECT_EQ(controller->records().size(), 2);  // the list stays what the person sees

  // Retried while it fails, without piling up notices.
  EXPECT_TRUE(controller->saveRetryPending());
  scheduler.advance(UnsavedHistory::kRetryPeriod);
  runTask(test::waitUntil([&] { return controller->saveRetryPending(); }));
  EXPECT_TRUE(controller->saveTrouble());
  EXPECT_EQ(troubleSignals, 1);

  // Writing works again: what was pending is written without another change, and said.
  held.reset();
  scheduler.advance(UnsavedHistory::kRetryPeriod);
  runTask(test::waitUntil([&] { return !controller->saveTrouble(); }));
  runTask(store->drained());
  EXPECT_FALSE(controller->saveRetryPending());
  EXPECT_EQ(troubleSignals, 2);
  const QList<HistoryRecord> saved = onDisk();
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(saved[0].id, pending.id);
  EXPECT_EQ(saved[1].id, kept.id);
  ASSERT_EQ(toasts.toasts().size(), 1);
  EXPECT_EQ(toasts.toasts()[0].title.messageKey, QStringLiteral("historySavedAgainTitle"));

  // Nothing more is retried.
  scheduler.advance(10 * UnsavedHistory::kRetryPeriod);
  EXPECT_EQ(troubleSignals, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnsavedHistoryTest,
    ::testing::Values(
        Fault{"disk_full",
              [](const QString&) -> std::shared_ptr<void> {
                return std::make_shared<testing::FullDisk>();
              },
              "historyNotSavedDiskFull", false},
        // The data folder taken away and a file in its place: no file can be made in it.
        Fault{"folder_blocked",
              [](const QString& folder) -> std::shared_ptr<void> {
                const QString aside = folder + QStringLiteral(".aside");
                EXPECT_TRUE(QDir().rename(folder, aside));
                QFile blocker(folder);
                EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
                blocker.close();
                return std::shared_ptr<void>(nullptr, [folder, aside](void*) {
                  QFile::remove(folder);
                  QDir().rename(aside, folder);
                });
              },
              "historyNotSavedFolder", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
