// The upload summary, the queue's view of the pending records and the home page's totals after
// each kind of change of the history: they are kept as the list changes, so every path that
// changes the list must leave them right. The real history controller and store in a temporary
// folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "core/src/history/history_store.h"
#include "core/src/history/lumeth_stats.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/default_upload_controller.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {

// GoogleTest finds this through the namespace of its argument's type, so it must stand outside the
// unnamed namespace below. Failures then show the summary's own text.
void PrintTo(const ContentUploadRunSummary& summary, std::ostream* os) {
  *os << summary.toString().toStdString();
}

namespace {

using test::runTask;

// All records share one creation time, so their order in the list comes from the order of
// insertion. The transcript is "text of " plus the id, which the edit that changes nothing relies
// on.
HistoryRecord dictation(const char* id, ContentUploadState state, qint64 transcodeFailures = 0) {
  HistoryRecord record;
  record.id = QString::fromLatin1(id);
  record.createdAt = test::FakeClock::kDefaultStart;
  record.rawTranscript = QStringLiteral("text of ") + record.id;
  record.audioDurationSeconds = 2.5;
  record.upload.state = state;
  record.upload.audioTranscodeFailures = transcodeFailures;
  return record;
}

// Builds an expected summary with the fourth field fixed at 0. The remaining count covers pending
// and uploading records together.
ContentUploadRunSummary counts(qint64 uploaded, qint64 failed, qint64 skipped, qint64 remaining,
                               qint64 audioGivenUp) {
  return ContentUploadRunSummary{uploaded, failed, skipped, 0, remaining, audioGivenUp};
}

// Declared early because Change holds a function that takes the fixture by reference, while the
// fixture in turn is parameterised by Change.
class HistoryCountsTest;

// One row of the table: a way to change the history, and what the upload side must report
// afterwards. Both parameterised tests use the same rows, but the home totals test needs just the
// change itself.
struct Change {
  const char* name;
  std::function<void(HistoryCountsTest&)> apply;
  ContentUploadRunSummary expected;
  QStringList pending;  // the queue's pending records, newest first
};

// Keeps failure output to the row's name; this overload sits in the same unnamed namespace as
// Change, where the lookup by argument type finds it.
void PrintTo(const Change& change, std::ostream* os) {
  *os << change.name;
}

// Starts each test from five records, one in each upload state. The members build on one another
// in their declared order: the store needs the paths and the clock, the history needs the store,
// and the controller needs the history.
class HistoryCountsTest : public ::testing::TestWithParam<Change> {
 public:
  HistoryCountsTest() {
    runTask(paths.ensureDirectories());
    runTask(history.load());
    // Newest first: e, d, c, b, a.
    insert(dictation("a", ContentUploadState::pending, 3));
    insert(dictation("b", ContentUploadState::uploading));
    insert(dictation("c", ContentUploadState::uploaded, 2));
    insert(dictation("d", ContentUploadState::failed));
    insert(dictation("e", ContentUploadState::skipped));
    UploadHooks hooks;
    hooks.isSignedIn = [] { return true; };
    // Made with empty queue parts and not started here, so nothing uploads by itself and each
    // state change comes from the row under test.
    controller = std::make_unique<DefaultUploadController>(history, clock, scheduler,
                                                           UploadQueueParts{}, std::move(hooks));
  }
  ~HistoryCountsTest() override {
    // The controller is shut down first because it works on the history; the store's outstanding
    // writes are waited for after that.
    runTask(controller->dispose());
    runTask(store->drained());  // before the folder goes
  }

  void insert(const HistoryRecord& record) { runTask(history.insert(record)); }
  // Applies one change to a record's upload part by either of two routes: the narrow progress
  // update or the update of a whole record. Both have to keep the counts right.
  void setProgress(const char* id, const std::function<void(ContentUploadProgress&)>& change,
                   bool progressAlone) {
    // Takes the record by value, so the change is made to a copy and the history receives a new
    // record instead of having its own altered in place.
    const std::function<HistoryRecord(const HistoryRecord&)> apply = [change](auto record) {
      change(record.upload);
      return record;
    };
    const QString recordId = QString::fromLatin1(id);
    if (progressAlone)
      runTask(history.updateUploadProgress(recordId, apply));
    else
      runTask(history.update(recordId, apply));
  }
  // The file as the next start finds it, then a load of it.
  void reload(const QList<HistoryRecord>& stored) {
    // Outstanding writes have to finish first, or one of them could land on top of the file
    // written below.
    runTask(store->drained());
    QFile file(paths.appDataDir() + QStringLiteral("/history.json"));
    // The journal beside the file belongs to the old content, so it must not be there when the new
    // file is loaded.
    QFile::remove(file.fileName() + QStringLiteral(".journal"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(HistoryStore::encode(stored));
    file.close();
    runTask(history.load());
  }

  QStringList pendingIds() const {
    QStringList ids;
    for (const ContentUploadRecord& record : controller->records().pendingRecords())
      ids << record.id;
    return ids;
  }

  test::FakeAppPaths paths;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  std::unique_ptr<HistoryStore> store = HistoryStore::fromPaths(paths, clock);
  DefaultHistoryController history{*store, clock};
  std::unique_ptr<DefaultUploadController> controller;
};

TEST_P(HistoryCountsTest, TheSummaryAndThePendingRecordsFollowTheChange) {
  const Change& change = GetParam();
  controller->recount();
  // The baseline by record: c is uploaded, d failed, e skipped, a and b remain. A recording counts
  // as given up from three failures, so a with 3 is in and c with 2 is not.
  ASSERT_EQ(controller->summary().get(), counts(1, 1, 1, 2, 1));
  change.apply(*this);
  controller->recount();
  EXPECT_EQ(controller->summary().get(), change.expected);
  EXPECT_EQ(pendingIds(), change.pending);
  const HistoryUploadRecords& records = controller->records();
  EXPECT_EQ(records.pendingCount(), change.pending.size());
  EXPECT_EQ(records.audioGivenUpCount(), change.expected.audioGivenUp);
}

// No expected numbers are listed per row. The totals kept along the way are compared with a full
// calculation over the list as it stands after the change.
TEST_P(HistoryCountsTest, TheHomeTotalsFollowTheChange) {
  GetParam().apply(*this);
  const DashboardMetrics kept = history.dashboardMetrics().get();
  const DashboardMetrics full = LumethStats::dashboardMetrics(history.records().get(), clock.now());
  EXPECT_EQ(kept.words, full.words);
  EXPECT_EQ(kept.wpmWords, full.wpmWords);
  EXPECT_EQ(kept.weekly, full.weekly);
  // Seconds are floating point, so a total kept by steps may differ in its last digits from a
  // fresh sum.
  EXPECT_NEAR(kept.seconds, full.seconds, 1e-9);
}

const Change kChanges[] = {
    {"nothing", [](HistoryCountsTest&) {}, counts(1, 1, 1, 2, 1), {"a"}},
    {"a pending record inserted",
     [](HistoryCountsTest& t) { t.insert(dictation("f", ContentUploadState::pending)); },
     counts(1, 1, 1, 3, 1),
     {"f", "a"}},
    {"an uploaded record inserted",
     [](HistoryCountsTest& t) { t.insert(dictation("f", ContentUploadState::uploaded, 4)); },
     counts(2, 1, 1, 2, 2),
     {"a"}},
    {"the queue uploads the pending record",
     [](HistoryCountsTest& t) {
       // The record leaves the remaining count (2 to 1) and joins the uploaded ones (1 to 2). Its
       // three audio failures stay with it, so the given-up count is still 1.
       t.setProgress(
           "a", [](auto& p) { p.state = ContentUploadState::uploaded; }, true);
     },
     counts(2, 1, 1, 1, 1),
     {}},
    {"the queue starts the pending record",
     [](HistoryCountsTest& t) {
       // The summary does not move, since uploading counts as remaining like pending does, but the
       // queue's pending list loses the record.
       t.setProgress(
           "a", [](auto& p) { p.state = ContentUploadState::uploading; }, true);
     },
     counts(1, 1, 1, 2, 1),
     {}},
    {"the queue gives up a recording",
     [](HistoryCountsTest& t) {
       // Raises c from 2 to 3 failures, the step that makes it count as given up, although its
       // state stays uploaded.
       t.setProgress(
           "c", [](auto& p) { ++p.audioTranscodeFailures; }, true);
     },
     counts(1, 1, 1, 2, 2),
     {"a"}},
    {"a record's upload fails on a whole update",
     [](HistoryCountsTest& t) {
       t.setProgress(
           "b", [](auto& p) { p.state = ContentUploadState::failed; }, false);
     },
     counts(1, 2, 1, 1, 1),
     {"a"}},
    {"a user edit queues an uploaded record again",
     [](HistoryCountsTest& t) {
       // The edit moves c from uploaded to pending: uploaded drops to 0 and remaining rises to 3.
       // In the pending list c stands before a because it keeps its place in the history.
       ASSERT_TRUE(runTask(t.history.recordUserEdit(std::nullopt, QStringLiteral("c"),
                                                    QStringLiteral("an edited text"))));
     },
     counts(0, 1, 1, 3, 1),
     {"c", "a"}},
    {"an edit that changes nothing",
     [](HistoryCountsTest& t) {
       // This is the very text the record was created with, so the edit is turned down and c stays
       // uploaded.
       EXPECT_FALSE(runTask(t.history.recordUserEdit(std::nullopt, QStringLiteral("c"),
                                                     QStringLiteral("text of c"))));
     },
     counts(1, 1, 1, 2, 1),
     {"a"}},
    {"the pending record removed",
     [](HistoryCountsTest& t) { ASSERT_TRUE(runTask(t.history.remove(QStringLiteral("a")))); },
     counts(1, 1, 1, 1, 0),
     {}},
    {"an unknown record removed",
     [](HistoryCountsTest& t) { EXPECT_FALSE(runTask(t.history.remove(QStringLiteral("x")))); },
     counts(1, 1, 1, 2, 1),
     {"a"}},
    {"the history cleared",
     [](HistoryCountsTest& t) { runTask(t.history.clear()); },
     counts(0, 0, 0, 0, 0),
     {}},
    {"a start loads a file whose upload was interrupted",
     [](HistoryCountsTest& t) {
       // A record saved while uploading is tried again: it reads back as pending.
       t.reload({dictation("g", ContentUploadState::uploading),
                 dictation("h", ContentUploadState::failed, 5)});
     },
     counts(0, 1, 0, 1, 1),
     {"g"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, HistoryCountsTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so the rest is stripped: "an unknown record removed" becomes
                           // "anunknownrecordremoved". Row names must still differ after that.
                           QString name = QString::fromLatin1(info.param.name);
                           name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                        QString());
                           return name.toStdString();
                         });

}  // namespace
}  // namespace orvane
