// When the history and vocabulary stores may write, and how much they write: never before the
// file has been read (and, in the shipping folder, backed up), only the newest of the lists
// waiting for their turn, and with the backup guard's state owned by the store.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>
#include <future>
#include <limits>
#include <optional>

#include "core/src/history/dashboard_totals.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_legacy_backup.h"
#include "core/src/history/history_store.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/lumeth_stats.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::runTask;

// How many atomic writes the process has made: the counter inside temporary names.
quint64 atomicWritesSoFar() {
  const QString name = atomicTempPathFor(QStringLiteral("/probe"));
  return name.section(u'-', -2, -2).toULongLong();
}

QList<HistoryRecord> dictations(int count) {
  QList<HistoryRecord> records;
  for (int i = 0; i < count; ++i) {
    HistoryRecord record = test::dictation(QStringLiteral("record-%1").arg(i));
    record.audioDurationSeconds = 1 + i;
    records.append(record);
  }
  return records;
}

// Keeps every thread of the global pool busy while it lives, so work handed to the pool waits.
class HeldThreadPool {
 public:
  HeldThreadPool() {
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int i = 0; i < pool->maxThreadCount(); ++i)
      pool->start([released = released_] { released.wait(); });
  }
  ~HeldThreadPool() { release_.set_value(); }
  HeldThreadPool(const HeldThreadPool&) = delete;
  HeldThreadPool& operator=(const HeldThreadPool&) = delete;

 private:
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

class HistoryWriteGateTest : public ::testing::Test {
 protected:
  QString folder(const QString& layout) const { return root_.filePath(layout); }

  QTemporaryDir root_;
  test::FakeClock clock_{test::kJune10};
  MemorySettingsStore settings_;
};

// A quit while the start is still reading the history flushes the list the application has so
// far: none. Written over the file, it would erase the user's history.
TEST_F(HistoryWriteGateTest, NothingIsWrittenBeforeALoadHasCompleted) {
  for (const bool loadRunning : {false, true}) {
    SCOPED_TRACE(loadRunning ? "while the load runs" : "before any load");
    const QString dir = folder(loadRunning ? QStringLiteral("running") : QStringLiteral("none"));
    const QString recordings = dir + QStringLiteral("/Recordings");
    QList<HistoryRecord> stored = dictations(2000);
    stored[0].audioFilePath = recordings + QStringLiteral("/take.wav");  // measured at load
    stored[0].audioDurationSeconds = 0;
    test::writeFile(stored[0].audioFilePath, "RIFF");
    const QString path = dir + QStringLiteral("/history.json");
    test::writeFile(path, HistoryStore::encode(stored));
    const QByteArray before = test::readFile(path);

    // The load stays on its worker, in the measuring, until released.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    HistoryStore store(path, recordings, clock_, [released](const QString&) {
      released.wait();
      return std::optional<double>();
    });
    std::optional<QCoro::Task<QList<HistoryRecord>>> loading;
    if (loadRunning)
      loading.emplace(store.load());

    EXPECT_THROW(runTask(store.flush({})), HistoryWriteHeldException);
    EXPECT_FALSE(runTask(store.save({})));
    EXPECT_EQ(test::readFile(path), before);

    release.set_value();
    const QList<HistoryRecord> loaded = runTask(loading ? std::move(*loading) : store.load());
    EXPECT_EQ(loaded.size(), 2000);
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_TRUE(runTask(store.save(loaded.mid(1))));
    EXPECT_EQ(HistoryStore::decode(test::readFile(path)).size(), 1999);
  }
}

// In the shipping folder the file may be the older version's: it is looked at (and copied
// aside) before anything replaces it.
TEST_F(HistoryWriteGateTest, WithABackupGuardNothingIsWrittenBeforeItHasRun) {
  const QString dir = folder(QStringLiteral("Lumeth"));
  const QString path = dir + QStringLiteral("/history.json");
  const QByteArray foreign = HistoryStore::encode(dictations(3));
  test::writeFile(path, foreign);
  HistoryStore store(path, dir + QStringLiteral("/Recordings"), clock_, {});
  const auto guard = HistoryLegacyBackup::forStore(store, QStringLiteral("214"), clock_, settings_);
  ASSERT_NE(guard, nullptr);
  const QList<HistoryRecord> loaded = runTask(store.load());

  EXPECT_THROW(runTask(store.flush({})), HistoryWriteHeldException);
  EXPECT_EQ(test::readFile(path), foreign);
  EXPECT_TRUE(test::namesIn(dir).filter(QStringLiteral("pre-vantrel")).isEmpty());

  runTask(guard->runIfNeeded(loaded.size()));
  EXPECT_TRUE(runTask(store.save({})));
  EXPECT_EQ(test::readFile(path), QByteArray("[]"));
  EXPECT_EQ(test::namesIn(dir).filter(QStringLiteral("pre-vantrel")).size(), 1);
}

// A burst of changes (the upload layer marking record after record) queues a save each; the
// lists still waiting when the next write starts are all overwritten by the newest one, so
// only that one is written, and each waiting save answers with its outcome.
TEST_F(HistoryWriteGateTest, OnlyTheNewestWaitingListIsWritten) {
  const QString path = folder(QStringLiteral("burst")) + QStringLiteral("/history.json");
  HistoryStore store(path, folder(QStringLiteral("burst/Recordings")), clock_, {});
  runTask(store.load());
  const QList<HistoryRecord> records = dictations(5);

  const quint64 before = atomicWritesSoFar();
  QCoro::Task<bool> first = store.save(records.mid(0, 1));  // being written
  QCoro::Task<bool> second = store.save(records.mid(0, 2));
  QCoro::Task<void> third = store.flush(records.mid(0, 3));
  QCoro::Task<bool> fourth = store.save(records);
  EXPECT_TRUE(runTask(std::move(first)));
  EXPECT_TRUE(runTask(std::move(second)));
  runTask(std::move(third));
  EXPECT_TRUE(runTask(std::move(fourth)));
  EXPECT_EQ(atomicWritesSoFar() - before - 1, 2u);
  EXPECT_EQ(test::readFile(path), HistoryStore::encode(records));

  // The write that replaced a waiting list decides its outcome, also when it fails.
  {
    test::FileSizeLimit limit(64);  // "[]" fits, five records do not
    QCoro::Task<bool> fits = store.save({});
    QCoro::Task<bool> superseded = store.save(records.mid(0, 1));
    QCoro::Task<void> tooLarge = store.flush(records);
    EXPECT_TRUE(runTask(std::move(fits)));
    EXPECT_FALSE(runTask(std::move(superseded)));
    EXPECT_THROW(runTask(std::move(tooLarge)), FileIoException);
  }
  EXPECT_EQ(test::readFile(path), QByteArray("[]"));
}

// The store owns the backup guard's state: a rewrite still queued when the store and the
// controller's handle on the guard are gone runs to its end and still moves the watermark.
TEST_F(HistoryWriteGateTest, AQueuedRewriteOutlivesTheStoreAndTheGuard) {
  const QString dir = folder(QStringLiteral("Lumeth"));
  auto store = std::make_unique<HistoryStore>(dir + QStringLiteral("/history.json"),
                                              dir + QStringLiteral("/Recordings"), clock_,
                                              HistoryStore::DurationProbe());
  auto guard = HistoryLegacyBackup::forStore(*store, QStringLiteral("214"), clock_, settings_);
  runTask(guard->runIfNeeded(runTask(store->load()).size()));
  const QList<HistoryRecord> records = dictations(2);

  QCoro::Task<bool> saving = store->save(records);
  store.reset();
  guard.reset();
  EXPECT_TRUE(runTask(std::move(saving)));
  const QByteArray written = test::readFile(dir + QStringLiteral("/history.json"));
  EXPECT_EQ(written, HistoryStore::encode(records));
  EXPECT_EQ(settings_.getString(QStringLiteral("lumeth.migration.from-kesto.v1")),
            QStringLiteral("214|") + QString::number(written.size()));
}

// The next edit takes the highest revision + 1: a stored revision at the top of the range
// would make it wrap to a negative number, and the correction would never show.
TEST(HistoryEditRevisions, ARevisionWithNoSuccessorIsRefused) {
  const auto document = [](const char* revision) {
    return QByteArray(R"([{"mode": "singleSpeaker", "createdAt": "2024-06-10T06:13:20Z",
        "rawTranscript": "a", "optimizedText": "a", "cleanedTranscript": "", "segments": [],
        "summary": "", "todos": [], "audioFilePath": "",
        "edits": [{"revision": )") +
           revision + R"(, "editedAt": "2024-06-10T06:13:20Z", "text": "b"}]}])";
  };
  try {
    HistoryStore::decode(document("9223372036854775807"));
    ADD_FAILURE() << "accepted the largest revision";
  } catch (const HistoryDecodeException& error) {
    EXPECT_EQ(error.message(),
              QStringLiteral("edit \"revision\" is too large: 9223372036854775807"));
  }

  const QList<HistoryRecord> below = HistoryStore::decode(document("9223372036854775806"));
  ASSERT_EQ(below.size(), 1);
  const std::optional<HistoryRecord> edited =
      below[0].withUserEdit(test::kJune10, std::nullopt, QStringLiteral("c"));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->latestEdit()->revision, std::numeric_limits<qint64>::max());
  EXPECT_EQ(edited->displayText(), QStringLiteral("c"));
}

// The dashboard kept as the history changes is the dashboard counted afresh: after every kind
// of change that moves a record's word count, its seconds or this week's figures, and after
// changes that only look like one.
TEST(DashboardTotalsTest, EqualsTheFullCountAfterEveryChange) {
  QList<HistoryRecord> records = dictations(4);
  records.append(test::meeting());
  records[1].rawTranscript = records[1].optimizedText = QStringLiteral("one two three");
  const Instant now = test::kJune10;
  DashboardTotals totals;
  totals.reset(records);

  using List = QList<HistoryRecord>;
  // Replaces the record at `index` with `change` of it, in the list and in the totals.
  const auto replaceAt = [&totals](List& list, qsizetype index,
                                   const std::function<void(HistoryRecord&)>& change) {
    HistoryRecord next = list[index];
    change(next);
    totals.replace(list[index], next);
    list[index] = next;
  };
  const auto insert = [&totals](List& list, HistoryRecord record) {
    totals.add(record);
    list.prepend(record);
  };
  const struct {
    const char* change;
    std::function<void(List&)> apply;
  } changes[] = {
      {"nothing", [](List&) {}},
      {"a user edit",
       [&](List& list) {
         replaceAt(list, 1, [&](HistoryRecord& r) {
           r = *r.withUserEdit(now, std::nullopt, QStringLiteral("just one"));
         });
       }},
      {"the base text replaced, so the edit no longer applies",
       [&](List& list) {
         replaceAt(list, 1, [](HistoryRecord& r) {
           r.optimizedText = QStringLiteral("four five six seven");
         });
       }},
      {"an edit list of equal content but not shared",
       [&](List& list) {
         replaceAt(list, 1, [](HistoryRecord& r) {
           r.edits = QList<ContentEditRevision>(r.edits.cbegin(), r.edits.cend());
         });
       }},
      {"only the upload progress",
       [&](List& list) {
         replaceAt(list, 2,
                   [](HistoryRecord& r) { r.upload.state = ContentUploadState::uploaded; });
       }},
      {"a recording measured longer",
       [&](List& list) {
         replaceAt(list, 2, [](HistoryRecord& r) { r.audioDurationSeconds = 7.25; });
       }},
      {"a meeting while it is transcribed again",
       [&](List& list) {
         replaceAt(list, 4, [](HistoryRecord& r) {
           r.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
         });
       }},
      {"the meeting transcribed with another text",
       [&](List& list) {
         replaceAt(list, 4, [](HistoryRecord& r) {
           r.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
           r.cleanedTranscript = QStringLiteral("a b c d e f");
         });
       }},
      {"a record removed",
       [&](List& list) {
         totals.remove(list[0]);
         list.removeAt(0);
       }},
      {"another record under a known id",
       [&](List& list) {
         replaceAt(list, 0, [](HistoryRecord& r) {
           HistoryRecord other = test::meeting(r.id);
           other.cleanedTranscript = QStringLiteral("x y");
           r = other;
         });
       }},
      {"a text changed in place, same length",
       [&](List& list) {
         replaceAt(list, 2, [](HistoryRecord& r) { r.optimizedText[5] = u'x'; });
       }},
      {"a dictation of the week before",
       [&](List& list) {
         HistoryRecord old = test::dictation(QStringLiteral("week-before"));
         old.createdAt = now - std::chrono::hours(24 * 7);
         insert(list, old);
       }},
      {"a dictation later this week, on another day",
       [&](List& list) {
         HistoryRecord later = test::dictation(QStringLiteral("later"));
         later.createdAt = now + std::chrono::hours(24);
         insert(list, later);
       }},
      {"a dictation of this week moved out of it",
       [&](List& list) {
         replaceAt(list, 0,
                   [&](HistoryRecord& r) { r.createdAt = now + std::chrono::hours(24 * 30); });
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.change);
    change.apply(records);
    const DashboardMetrics kept = totals.metrics(now);
    const DashboardMetrics full = LumethStats::dashboardMetrics(records, now);
    EXPECT_EQ(kept.words, full.words);
    EXPECT_EQ(kept.wpmWords, full.wpmWords);
    EXPECT_EQ(kept.weekly, full.weekly);
    EXPECT_NEAR(kept.seconds, full.seconds, 1e-9);
    EXPECT_NEAR(kept.wpmSeconds.value_or(-1), full.wpmSeconds.value_or(-1), 1e-9);
  }
  totals.reset({});
  EXPECT_EQ(totals.metrics(now), LumethStats::dashboardMetrics({}, now));
}

// The vocabulary store has the same rule: a list built before the file was read is not
// written over it.
TEST_F(HistoryWriteGateTest, VocabularyIsNotWrittenBeforeItsLoad) {
  const QString path = folder(QStringLiteral("vocabulary")) + QStringLiteral("/vocabulary.json");
  const QByteArray stored = VocabularyStore::encode(
      {VocabularyTerm(QStringLiteral("Kubernetes"), test::kJune10, QStringLiteral("A"))});
  test::writeFile(path, stored);
  VocabularyStore store(path, clock_);

  EXPECT_FALSE(runTask(store.save({})));  // before any load
  // The load reads on the global pool: with every thread held it waits there, else a small file
  // may be read and decoded before the call returns.
  std::optional<HeldThreadPool> held(std::in_place);
  QCoro::Task<QList<VocabularyTerm>> loading = store.load();
  ASSERT_FALSE(loading.isReady());
  EXPECT_FALSE(runTask(store.save({})));  // while it runs
  EXPECT_EQ(test::readFile(path), stored);
  held.reset();

  EXPECT_EQ(runTask(std::move(loading)).size(), 1);
  EXPECT_TRUE(runTask(store.save({})));
  EXPECT_EQ(test::readFile(path), QByteArray("[]"));
}

}  // namespace
}  // namespace orvane
