// A saved record stays saved through what happens to the history under the whole program
// (bin/Orvane of the build tree on a private X server with a window manager, PulseAudio, D-Bus
// with an unlocked keyring and the service double): its file deleted while it runs, a bad block
// in it, a kill right after a damaged start. The trials on a file system that fills mount one
// (root only) and are run by hand:
//   --gtest_also_run_disabled_tests --gtest_filter='*Trial*'
// Each prints what a person would count ("[ trial ]" lines).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "core/src/history/history_journal.h"
#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/seeded_home.h"
#include "tests/support/ui/program_pointer.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr qint64 kSecondBytes = 32000;

class HistoryKeptRoadTest : public RoadFixture {
 protected:
  void prepare(const QString& language = QStringLiteral("en")) {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = language;
    prepareHarness(setup);
  }

  // Earlier dictations, newest first; the older `withRecordings` have their recordings in this
  // home, which a start would make "interrupted" records of if their records were lost.
  QList<HistoryRecord> earlierRecords(int count, int withRecordings) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<HistoryRecord> records;
    for (int i = 0; i < count; ++i) {
      const QDateTime at = now.addSecs(-3600 - 60 * i);
      HistoryRecord record;
      record.createdAt = instantFromDateTime(at);
      record.rawTranscript = QStringLiteral("earlier note %1, said some time ago").arg(i);
      record.optimizedText = record.rawTranscript;
      if (i >= count - withRecordings) {
        record.audioFilePath =
            harness->recordingsFolder() + u'/' + recordingName("singleSpeaker", at.addSecs(-2));
        record.audioDurationSeconds = 2.0;
        EXPECT_TRUE(writeRecording(record.audioFilePath, 2 * kSecondBytes, at));
      }
      records << record;
    }
    return records;
  }

  void startAndWait() {
    const std::optional<QString> failure = harness->startReadyForKeys();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  // The program started over `count` earlier records (earlierRecords), ready for the shortcuts.
  void startWith(int count, int withRecordings) {
    prepare();
    if (HasFatalFailure() || IsSkipped())
      return;
    ASSERT_TRUE(harness->storeHistory(earlierRecords(count, withRecordings)));
    startAndWait();
  }
  // A kill, and the records the next start has once it settled.
  void killAndStartAgain(QList<HistoryRecord>& after) {
    ASSERT_TRUE(harness->kill());
    restartAndSettle();
    if (!HasFatalFailure())
      after = harness->history();
  }

  // One dictation, until its record is stored (`stored`), or else until it is done.
  void dictate(bool stored = true) {
    const qsizetype before = harness->history().size();
    const qsizetype logBefore = harness->log().size();
    harness->tap(kDictationKey);
    ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
    ASSERT_TRUE(harness->speak());
    harness->tap(kDictationKey);
    if (stored) {
      ASSERT_TRUE(pollUntil([&] { return harness->history().size() > before; }))
          << harness->log().toStdString();
    } else {
      ASSERT_TRUE(pollUntil([&] {
        return harness->log().mid(logBefore).contains("Lumeth VoiceInputLatency");
      })) << harness->log().toStdString();
    }
    ASSERT_TRUE(harness->waitForOverlayHidden());
  }

  // Starts the program again; a dictation recording of an earlier run, too short to keep, goes
  // in first: the start's sweep deletes it after the recovery, so once it is gone both ran.
  void restartAndSettle() {
    const QString marker =
        harness->recordingsFolder() + QStringLiteral("/singleSpeaker-1000000000000.wav");
    ASSERT_TRUE(writeRecording(marker, 3200, QDateTime::currentDateTimeUtc().addSecs(-3600)));
    const std::optional<QString> failure = harness->restart();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  }

  // Whether the program shows something whose accessible name holds `part` (a notice's title
  // and message make one name), polled for a while.
  bool showsText(const QString& part, int guardMs = 15'000) {
    return pollUntil(
        [&] {
          for (const QString& name : harness->accessibleNames())
            if (name.contains(part))
              return true;
          return false;
        },
        guardMs);
  }

  QStringList copiesAside() const {
    return QDir(harness->dataFolder())
        .entryList({QStringLiteral("history.json.unreadable-*")}, QDir::Files);
  }
  qsizetype fileRecords() const {
    QFile file(harness->dataFile(QStringLiteral("history.json")));
    if (!file.open(QIODevice::ReadOnly))
      return -1;
    try {
      return HistoryStore::decode(file.readAll()).size();
    } catch (const std::exception&) {
      return -1;
    }
  }
  qsizetype journalEntries() const {
    return HistoryJournal::read(
               HistoryJournal::pathFor(harness->dataFile(QStringLiteral("history.json"))))
        .changes.size();
  }
};

// history.json deleted while the program runs (a sync tool, a clean-up), then three dictations
// and a kill: the next start has all fifty-three records, and makes no "interrupted" record of
// a recording whose record was lost.
TEST_F(HistoryKeptRoadTest, AHistoryDeletedWhileTheProgramRunsIsWrittenAgain) {
  startWith(50, 20);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(QFile::remove(harness->dataFile(QStringLiteral("history.json"))));
  for (int i = 0; i < 3; ++i) {
    dictate();
    if (HasFatalFailure())
      return;
  }
  const qsizetype onDiskBeforeTheKill = fileRecords();
  QList<HistoryRecord> after;
  killAndStartAgain(after);
  if (HasFatalFailure())
    return;
  std::printf(
      "[ trial ] deleted at run time: the file held %lld records at the kill; the next "
      "start has %lld, %d made by the recovery\n",
      static_cast<long long>(onDiskBeforeTheKill), static_cast<long long>(after.size()),
      interruptedRecords(after));
  EXPECT_EQ(after.size(), 53);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_EQ(harness->terminate(), 0);
}

// history.json deleted while the program is idle, nothing saved after it, then a kill: the
// watch on the data folder has written it again within a few seconds, so the next start has all
// fifty records and makes no "interrupted" record of a recording whose record was lost.
TEST_F(HistoryKeptRoadTest, AHistoryDeletedWhileIdleIsWrittenAgainBeforeAKill) {
  startWith(50, 20);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(QFile::remove(harness->dataFile(QStringLiteral("history.json"))));
  // A hang guard: the watch looks a second after the change.
  const bool writtenAgain = pollUntil([&] { return fileRecords() == 50; }, 15'000);
  const qsizetype onDiskAtTheKill = fileRecords();
  QList<HistoryRecord> after;
  killAndStartAgain(after);
  if (HasFatalFailure())
    return;
  std::printf(
      "[ trial ] deleted while idle: written again %s, the file held %lld records at the "
      "kill; the next start has %lld, %d made by the recovery\n",
      writtenAgain ? "yes" : "no", static_cast<long long>(onDiskAtTheKill),
      static_cast<long long>(after.size()), interruptedRecords(after));
  EXPECT_TRUE(writtenAgain);
  EXPECT_EQ(after.size(), 50);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_EQ(harness->terminate(), 0);
}

// The journal deleted while it keeps a dictation the file does not hold yet, then another
// dictation and a kill: the next start has both, and no "interrupted" record of either.
TEST_F(HistoryKeptRoadTest, AJournalDeletedWhileTheProgramRunsLosesNoDictation) {
  startWith(50, 0);
  if (HasFatalFailure() || IsSkipped())
    return;
  dictate();
  if (HasFatalFailure())
    return;
  // Kept by the journal alone: the file follows new dictations only now and then.
  ASSERT_EQ(journalEntries(), 1);
  ASSERT_EQ(fileRecords(), 50);
  ASSERT_TRUE(
      QFile::remove(HistoryJournal::pathFor(harness->dataFile(QStringLiteral("history.json")))));
  dictate(false);
  if (HasFatalFailure())
    return;
  // What the files hold, as a start would read them (a hang guard: the record is saved before
  // the dictation ends, or never).
  const bool stored = pollUntil([&] { return harness->history().size() == 52; }, 15'000);
  const qsizetype inFile = fileRecords();
  const qsizetype inJournal = journalEntries();
  QList<HistoryRecord> after;
  killAndStartAgain(after);
  if (HasFatalFailure())
    return;
  qsizetype withText = 0;
  for (const HistoryRecord& record : after)
    withText += record.displayText().isEmpty() ? 0 : 1;
  std::printf(
      "[ trial ] journal deleted while running: the second dictation stored %s; at the kill the "
      "file held %lld records and the journal %lld entries; the next start has %lld (%lld with "
      "their text), %d made by the recovery\n",
      stored ? "yes" : "no", static_cast<long long>(inFile), static_cast<long long>(inJournal),
      static_cast<long long>(after.size()), static_cast<long long>(withText),
      interruptedRecords(after));
  EXPECT_TRUE(stored);
  EXPECT_EQ(after.size(), 52);
  EXPECT_EQ(withText, 52);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_EQ(harness->terminate(), 0);
}

class DamagedHistoryRoadTest : public HistoryKeptRoadTest,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  bool chinese() const { return QString::fromLatin1(GetParam()) == QStringLiteral("zh-Hans"); }
  QString shotName(const char* what) const {
    return QStringLiteral("history-kept-") + QString::fromLatin1(what) +
           (chinese() ? QStringLiteral("-zh") : QStringLiteral("-en"));
  }
};

// 512 zero bytes over the 11th of 50 records, the rest intact, as a bad sector leaves it: the
// start keeps the other 49 and says that one could not be read; the salvaged list is written at
// once, so a kill right after it neither tells of the damage again nor sets a second copy aside.
TEST_P(DamagedHistoryRoadTest, ABadBlockCostsOnlyItsRecordAndIsToldOnce) {
  prepare(QString::fromLatin1(GetParam()));
  if (HasFatalFailure() || IsSkipped())
    return;
  const QList<HistoryRecord> records = earlierRecords(50, 20);
  QByteArray bytes = HistoryStore::encode(records);
  const qsizetype eleventh = bytes.indexOf(records[10].id.toLatin1());
  bytes.replace(eleventh - 100, 512, QByteArray(512, '\0'));
  harness->setHistory(bytes);
  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
  // The notice's action, shown with it ("49 records kept, 1 could not be read; ...": in the
  // screenshot).
  const bool toldShown = harness->waitForAccessibleName(
      chinese() ? QStringLiteral("在文件夹中显示") : QStringLiteral("Show in Folder"));
  harness->screenshot(shotName("bad-block"));
  ASSERT_TRUE(pollUntil([&] { return fileRecords() == 49; })) << harness->log().toStdString();
  const QList<HistoryRecord> shown = harness->history();
  ASSERT_TRUE(harness->kill());
  restartAndSettle();
  if (HasFatalFailure())
    return;
  const bool toldAgain = harness->log().contains("history load failed");
  const QList<HistoryRecord> after = harness->history();
  std::printf(
      "[ trial ] bad block, %s: %lld records kept (told: %s); after a kill and a start "
      "%lld, told again: %s, copies aside %lld, made by the recovery %d\n",
      GetParam(), static_cast<long long>(shown.size()), toldShown ? "yes" : "no",
      static_cast<long long>(after.size()), toldAgain ? "yes" : "no",
      static_cast<long long>(copiesAside().size()), interruptedRecords(after));
  EXPECT_TRUE(toldShown) << harness->accessibleNames().join(u'\n').toStdString();
  EXPECT_EQ(shown.size(), 49);
  EXPECT_EQ(after.size(), 49);
  EXPECT_FALSE(toldAgain);
  EXPECT_EQ(copiesAside().size(), 1);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, DamagedHistoryRoadTest, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'e' ? "en" : "zh");
                         });

// ---- a file system that fills (mounted: root only) ----

class FullHistoryFolderTrial : public HistoryKeptRoadTest {
 protected:
  static constexpr qint64 kFolderBytes = 1024 * 1024;

  // The program's data folder on a small file system of its own holding `records` (and the
  // journal a kill left), with `freeBytes` left for what the start writes; then the program is
  // started.
  void startOnAFullFolder(const QList<HistoryRecord>& records, qint64 freeBytes,
                          const QByteArray& journal = {}) {
    const QString data = harness->dataFolder();
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(
        mount({"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(kFolderBytes), "tmpfs", data}))
        << "needs root";
    mounted_ = std::make_unique<Mounted>(data);
    for (const auto& [name, bytes] :
         {std::pair{QStringLiteral("history.json"), HistoryStore::encode(records)},
          std::pair{QStringLiteral("history.json.journal"), journal}}) {
      if (bytes.isEmpty())
        continue;
      QFile file(harness->dataFile(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(bytes), bytes.size());
    }
    fill(freeBytes);
    startAndWait();
  }
  // Leaves `freeBytes` of the folder free (about: the file system counts in pages).
  void fill(qint64 freeBytes) {
    QFile::remove(filler());
    QFile file(filler());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (file.write(block) == block.size()) {
    }
    file.close();
    ASSERT_TRUE(file.resize(std::max<qint64>(0, file.size() - freeBytes)));
  }
  QString filler() const { return harness->dataFile(QStringLiteral("filler")); }
  int logged(const QByteArray& line) { return int(harness->log().count(line)); }

  std::unique_ptr<Mounted> mounted_;
};

// The history file cannot be written, its journal still can: a start that replayed a journal
// writes the file at once, which fails. Said in the log and to the person ("History not saved",
// the disk is full), tried again every 15 s, and written once there is room, without a step of
// the person's.
TEST_F(FullHistoryFolderTrial, DISABLED_TrialABackgroundWriteThatFailsIsToldAndTriedAgain) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  QList<HistoryRecord> records = earlierRecords(300, 0);
  HistoryRecord pending = records.takeFirst();  // left in the journal by a kill
  startOnAFullFolder(records, 96 * 1024, HistoryJournal::entry(HistoryChange::put(pending)));
  if (HasFatalFailure())
    return;
  // The file is rewritten as soon as the journal is replayed, which fails; three dictations are
  // kept by their journal entries meanwhile.
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow());
  const bool toldAtOnce = showsText(QStringLiteral("History not saved"));
  harness->screenshot(QStringLiteral("history-kept-full-told-at-the-start"));
  for (int i = 0; i < 3; ++i) {
    dictate();
    if (HasFatalFailure())
      return;
  }
  QElapsedTimer since;
  since.start();
  pollUntil([&] { return since.hasExpired(20'000); }, 25'000);
  const int failures = logged("history save failed");
  // The notice stands for a minute after it was first shown; the trouble is still said after it
  // (a quit asks, a meeting's "saved" is not claimed), and "saved again" once it is written.
  const bool told = toldAtOnce;
  const qsizetype entries = journalEntries();
  ASSERT_TRUE(QFile::remove(filler()));
  QElapsedTimer written;
  written.start();
  const bool caughtUp = pollUntil(
      [&] { return !QFile::exists(harness->dataFile(QStringLiteral("history.json.journal"))); },
      30'000);
  std::printf(
      "[ trial ] nearly full: %d failed writes logged, told %s (at the start: %s), "
      "journal %lld entries; after room was made the file was written in %.1f s "
      "(%s), %lld records in it\n",
      failures, told ? "yes" : "no", toldAtOnce ? "yes" : "no", static_cast<long long>(entries),
      written.elapsed() / 1000.0, caughtUp ? "journal gone" : "not written",
      static_cast<long long>(fileRecords()));
  const bool savedAgainShown = showsText(QStringLiteral("History saved"));
  harness->screenshot(QStringLiteral("history-kept-full-saved-again"));
  EXPECT_TRUE(savedAgainShown);
  EXPECT_GE(failures, 1);
  EXPECT_TRUE(told);
  EXPECT_TRUE(caughtUp);
  EXPECT_EQ(fileRecords(), 303);
  EXPECT_EQ(harness->terminate(), 0);
}

struct QuitRow {
  const char* name;
  const char* language;
  bool retry;  // room is made and Retry clicked; else Quit Anyway over a nearly full folder
};

void PrintTo(const QuitRow& row, std::ostream* out) {
  *out << row.name;
}

class FullQuitTrial : public FullHistoryFolderTrial,
                      public ::testing::WithParamInterface<QuitRow> {};

// A dictation while nothing fits: the text is pasted, the history is not saved and says so.
// Control+Q then asks before it quits; Quit Anyway keeps the record's text in the journal where
// a little room is back, Retry after room is made writes it; the next start has it either way.
TEST_P(FullQuitTrial, DISABLED_TrialAQuitWithTheHistoryNotSaved) {
  const QuitRow& row = GetParam();
  prepare(QString::fromLatin1(row.language));
  if (HasFatalFailure() || IsSkipped())
    return;
  startOnAFullFolder(earlierRecords(300, 0), 24 * 1024);
  if (HasFatalFailure())
    return;
  fill(0);
  dictate(false);
  if (HasFatalFailure())
    return;
  const bool chinese = QString::fromLatin1(row.language) == QStringLiteral("zh-Hans");
  ASSERT_TRUE(harness->reopen());
  const std::optional<testing::ProgramWindow> window = harness->shownMainWindow();
  ASSERT_TRUE(window);
  const bool toldNotSaved =
      showsText(chinese ? QStringLiteral("历史记录未保存") : QStringLiteral("History not saved"));
  harness->screenshot(QStringLiteral("history-kept-quit-told-%1").arg(row.name));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                QString::number(window->id), QStringLiteral("key"),
                                QStringLiteral("ctrl+q")}));
  const QString quitAnyway = chinese ? QStringLiteral("仍然退出") : QStringLiteral("Quit Anyway");
  const bool asked = harness->waitForAccessibleName(quitAnyway);
  harness->screenshot(QStringLiteral("history-kept-quit-asked-%1").arg(row.name));
  if (row.retry) {
    ASSERT_TRUE(QFile::remove(filler()));
    if (asked) {
      EXPECT_TRUE(harness->clickNamed(chinese ? QStringLiteral("重试") : QStringLiteral("Retry")));
    }
  } else {
    fill(16 * 1024);  // room for a small write, not for the file
    if (asked) {
      EXPECT_TRUE(harness->clickNamed(quitAnyway));
    }
  }
  const std::optional<int> exit = harness->waitForEnd();
  const qsizetype inFile = fileRecords();
  const qsizetype inJournal = journalEntries();
  QFile::remove(filler());
  restartAndSettle();
  if (HasFatalFailure())
    return;
  const QList<HistoryRecord> after = harness->history();
  const bool textKept = !after.isEmpty() && !after.first().displayText().isEmpty();
  std::printf(
      "[ trial ] quit with the history not saved, %s: told %s, asked %s, exit %d; the "
      "file held %lld records and the journal %lld entries; the next start has %lld, "
      "%d made by the recovery, the dictation's text %s\n",
      row.name, toldNotSaved ? "yes" : "no", asked ? "yes" : "no", exit.value_or(-1),
      static_cast<long long>(inFile), static_cast<long long>(inJournal),
      static_cast<long long>(after.size()), interruptedRecords(after), textKept ? "kept" : "lost");
  EXPECT_TRUE(toldNotSaved);
  EXPECT_TRUE(asked);
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(after.size(), 301);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_TRUE(textKept);
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Quits, FullQuitTrial,
                         ::testing::Values(QuitRow{"quit_anyway_en", "en", false},
                                           QuitRow{"quit_anyway_zh", "zh-Hans", false},
                                           QuitRow{"retry_en", "en", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test::e2e
