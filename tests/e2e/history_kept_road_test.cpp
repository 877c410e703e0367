// A saved record stays saved through what happens to the history under the whole program
// (bin/Orvane of the build tree on a private X server with a window manager, PulseAudio, D-Bus
// with an unlocked keyring and the service double): its file deleted while it runs, a bad block
// in it, a kill right after a damaged start; another program's hand on it while the program is
// idle (deleted or written over in place, the data folder moved or removed, a backup put back, a
// writer that keeps writing, a second copy of the program over the folder). The trials on a
// file system that fills mount one (root only) and are run by hand:
//   --gtest_also_run_disabled_tests --gtest_filter='*Trial*'
// Each prints what a person would count ("[ trial ]" lines).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/src/history/history_journal.h"
#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "tests/core/history/history_files.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/seeded_home.h"
#include "tests/support/ui/program_pointer.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr qint64 kSecondBytes = 32000;

struct Look {
  const char* language;
  const char* appearance;
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.language << '-' << look.appearance;
}

std::string lookName(const ::testing::TestParamInfo<Look>& info) {
  return std::string(info.param.language[0] == 'z' ? "zh" : "en") + "_" + info.param.appearance;
}

// A person who set up that language and appearance, the program's widgets readable.
RoadSetup lookSetup(const Look& look) {
  RoadSetup setup;
  setup.accessible = true;
  setup.language = QString::fromLatin1(look.language);
  setup.appearance = QString::fromLatin1(look.appearance);
  return setup;
}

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
  // The program started (prepared already) over `records`, once its start's sweep of the
  // recordings has run.
  void startSettledWith(const QList<HistoryRecord>& records) {
    ASSERT_TRUE(harness->storeHistory(records));
    const QString marker = sweepMarker();
    startAndWait();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  }
  // The same for a person of that look over `count` earlier records (earlierRecords), with the
  // main window shown (where notices show); the records it started over.
  QList<HistoryRecord> startShownWith(const Look& look, int count, int withRecordings) {
    prepareHarness(lookSetup(look));
    if (HasFatalFailure() || IsSkipped())
      return {};
    QList<HistoryRecord> records = earlierRecords(count, withRecordings);
    startSettledWith(records);
    if (!HasFatalFailure())
      showMainWindow();
    return records;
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
  // A start that could not read its history skips the sweep, and says so.
  void restartAndSettle() {
    const QString marker = sweepMarker();
    const std::optional<QString> failure = harness->restart();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(pollUntil([&] {
      return !QFile::exists(marker) || harness->log().contains("Lumeth RecordingSweep skipped");
    })) << harness->log().toStdString();
  }
  QString sweepMarker() {
    const QString marker =
        harness->recordingsFolder() + QStringLiteral("/singleSpeaker-1000000000000.wav");
    EXPECT_TRUE(writeRecording(marker, 3200, QDateTime::currentDateTimeUtc().addSecs(-3600)));
    return marker;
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

  QStringList copiesAside(const char* kind = "unreadable") const {
    return QDir(harness->dataFolder())
        .entryList({QStringLiteral("history.json.%1-*").arg(QLatin1String(kind))}, QDir::Files);
  }
  QString historyPath() const { return harness->dataFile(QStringLiteral("history.json")); }
  qsizetype fileRecords() const { return recordsIn(historyPath()); }
  static qsizetype recordsIn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return -1;
    try {
      return HistoryStore::decode(file.readAll()).size();
    } catch (const std::exception&) {
      return -1;
    }
  }
  // Whether the program shows its main window (it starts in the background).
  void showMainWindow() {
    ASSERT_TRUE(harness->reopen());
    ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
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

// ---- another program's hand on the data folder while the program is idle ----

ino_t inodeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Writes `bytes` into the file at `path` as `cp` over it or an editor's save in place does: the
// same file (same inode), truncated first unless `sameLength`.
bool writeInPlace(const QString& path, const QByteArray& bytes, bool sameLength) {
  const ino_t inode = inodeOf(path);
  QFile file(path);
  if (!file.open(sameLength ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(bytes) == bytes.size() && file.flush() && inodeOf(path) == inode;
}

// Bytes that read as no history at all (fixed, so every run writes the same).
QByteArray garbage(qsizetype size) {
  QByteArray bytes(size, '\0');
  quint32 state = 0x9e3779b9u;
  for (qsizetype i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = char(state >> 24);
  }
  return bytes;
}

// What another program does to history.json while the program is idle.
struct IdleHandRow {
  const char* name;
  bool (*apply)(const QString& path, const QList<HistoryRecord>& records);
};

void PrintTo(const IdleHandRow& row, std::ostream* out) {
  *out << row.name;
}

class IdleHistoryRoadTest : public HistoryKeptRoadTest,
                            public ::testing::WithParamInterface<IdleHandRow> {};

// history.json deleted or written over in place while the program is idle (a clean-up, an older
// copy put back with cp, an editor's save, a sync tool), nothing saved after it, then a kill:
// the program noticed it and wrote its list again within a few seconds, so the next start has
// all 52 records and makes no "interrupted" record of a recording whose record was lost.
TEST_P(IdleHistoryRoadTest, AHistoryChangedWhileIdleIsWrittenAgainBeforeAKill) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  const QList<HistoryRecord> records = earlierRecords(52, 52);
  startSettledWith(records);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(GetParam().apply(historyPath(), records));
  // A hang guard: the program looks a second after the change.
  const bool writtenAgain = pollUntil([&] { return fileRecords() == 52; }, 15'000);
  const qsizetype onDiskAtTheKill = fileRecords();
  QList<HistoryRecord> after;
  killAndStartAgain(after);
  if (HasFatalFailure())
    return;
  std::printf(
      "[ trial ] %s while idle: written again %s, the file held %lld records at the kill; the "
      "next start has %lld of 52, %d made by the recovery, copies aside %lld\n",
      GetParam().name, writtenAgain ? "yes" : "no", static_cast<long long>(onDiskAtTheKill),
      static_cast<long long>(after.size()), interruptedRecords(after),
      static_cast<long long>(copiesAside().size()));
  EXPECT_TRUE(writtenAgain);
  EXPECT_EQ(after.size(), 52);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_TRUE(copiesAside().isEmpty());
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, IdleHistoryRoadTest,
    ::testing::Values(
        IdleHandRow{"deleted", [](const QString& path,
                                  const QList<HistoryRecord>&) { return QFile::remove(path); }},
        // The file as it was two records ago.
        IdleHandRow{"older_copy_written_in_place",
                    [](const QString& path, const QList<HistoryRecord>& records) {
                      return writeInPlace(path, HistoryStore::encode(records.mid(2)), false);
                    }},
        IdleHandRow{"garbage_4k_written_in_place",
                    [](const QString& path, const QList<HistoryRecord>&) {
                      return writeInPlace(path, garbage(4096), false);
                    }},
        // Not a byte longer or shorter than the file it overwrites.
        IdleHandRow{"same_length_garbage_written_in_place",
                    [](const QString& path, const QList<HistoryRecord>&) {
                      return writeInPlace(path, garbage(QFileInfo(path).size()), true);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderRow {
  const char* name;
  bool (*apply)(const QString& folder);
};

void PrintTo(const FolderRow& row, std::ostream* out) {
  *out << row.name;
}

class DataFolderGoneRoadTest : public HistoryKeptRoadTest,
                               public ::testing::WithParamInterface<FolderRow> {};

// The data folder moved away or removed while the program is idle: the history is written into
// the folder made anew, and that folder is watched from then on, so a history.json deleted there
// later is written again before a kill too.
TEST_P(DataFolderGoneRoadTest, TheNewFolderIsWatchedAsTheOldOneWas) {
  startWith(50, 20);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(GetParam().apply(harness->dataFolder()));
  const bool madeAgain = pollUntil([&] { return fileRecords() == 50; }, 15'000);
  const bool deleted = QFile::remove(historyPath());
  const bool writtenAgain = pollUntil([&] { return fileRecords() == 50; }, 15'000);
  ASSERT_TRUE(harness->kill());
  // As the next start finds the files (the settings went with the folder: a start would begin
  // as a first run).
  const qsizetype kept = harness->history().size();
  std::printf(
      "[ trial ] data folder %s while idle: the history written in a new folder %s; deleted "
      "there %s, written again %s; the next start finds %lld of 50 records\n",
      GetParam().name, madeAgain ? "yes" : "no", deleted ? "yes" : "no",
      writtenAgain ? "yes" : "no", static_cast<long long>(kept));
  EXPECT_TRUE(madeAgain);
  EXPECT_TRUE(writtenAgain);
  EXPECT_EQ(kept, 50);
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFolderGoneRoadTest,
                         ::testing::Values(FolderRow{"moved_away",
                                                     [](const QString& folder) {
                                                       return QDir().rename(
                                                           folder,
                                                           folder + QStringLiteral(".moved"));
                                                     }},
                                           FolderRow{"removed",
                                                     [](const QString& folder) {
                                                       return QDir(folder).removeRecursively();
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestoreRow {
  Look look;
  bool inPlace;  // cp over the file; else a new file renamed over it (mv, a restore tool)
};

void PrintTo(const RestoreRow& row, std::ostream* out) {
  *out << row.look.language << '-' << row.look.appearance << (row.inPlace ? "-in-place" : "");
}

class RestoredBackupRoadTest : public HistoryKeptRoadTest,
                               public ::testing::WithParamInterface<RestoreRow> {
 protected:
  bool chinese() const { return GetParam().look.language[0] == 'z'; }
};

// A backup of the history put back over it on purpose while the program runs, holding a record
// the program's list no longer has (and that record's recording): the program's newer list is
// written over it, but the file put back is copied aside first ("history.json.overwritten-…")
// and the person is told where it is. The next start keeps the record's recording for that copy.
TEST_P(RestoredBackupRoadTest, AFileWithRecordsTheListLacksIsCopiedAsideBeforeItIsOverwritten) {
  const Look& look = GetParam().look;
  const QList<HistoryRecord> records = startShownWith(look, 50, 20);
  if (HasFatalFailure() || IsSkipped())
    return;
  // A record of yesterday's backup that the person has since let go, its recording still there.
  HistoryRecord only;
  const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-600);
  only.createdAt = instantFromDateTime(at);
  only.rawTranscript = QStringLiteral("a note only the backup still holds");
  only.optimizedText = only.rawTranscript;
  only.audioFilePath =
      harness->recordingsFolder() + u'/' + recordingName("singleSpeaker", at.addSecs(-2));
  only.audioDurationSeconds = 2.0;
  ASSERT_TRUE(writeRecording(only.audioFilePath, 2 * kSecondBytes, at));
  QList<HistoryRecord> backup = records;
  backup.prepend(only);
  if (GetParam().inPlace) {
    ASSERT_TRUE(writeInPlace(historyPath(), HistoryStore::encode(backup), false));
  } else {
    const QString staged = historyPath() + QStringLiteral(".restored");
    test::writeFile(staged, HistoryStore::encode(backup));
    ASSERT_EQ(::rename(QFile::encodeName(staged).constData(),
                       QFile::encodeName(historyPath()).constData()),
              0);
  }

  const bool overwritten = pollUntil([&] { return fileRecords() == 50; }, 15'000);
  const QStringList copies = copiesAside("overwritten");
  const qsizetype inCopy =
      copies.isEmpty() ? -1 : recordsIn(harness->dataFile(copies.constFirst()));
  const bool told =
      showsText(chinese() ? QStringLiteral("已另存") : QStringLiteral("set aside"), 10'000);
  harness->screenshot(QStringLiteral("history-outside-restored-backup-%1-%2%3")
                          .arg(chinese() ? QStringLiteral("zh") : QStringLiteral("en"),
                               QLatin1String(look.appearance),
                               GetParam().inPlace ? QStringLiteral("-in-place") : QString()));
  QList<HistoryRecord> after;
  killAndStartAgain(after);
  if (HasFatalFailure())
    return;
  std::printf(
      "[ trial ] restored backup of 51 records over the program's 50 (%s, %s%s): overwritten %s, "
      "copies aside %lld holding %lld records, told %s; after a kill and a start %lld records, "
      "%d made by the recovery, the record's recording still there %s\n",
      look.language, look.appearance, GetParam().inPlace ? ", in place" : "",
      overwritten ? "yes" : "no", static_cast<long long>(copies.size()),
      static_cast<long long>(inCopy), told ? "yes" : "no", static_cast<long long>(after.size()),
      interruptedRecords(after), QFile::exists(only.audioFilePath) ? "yes" : "no");
  EXPECT_TRUE(overwritten);
  EXPECT_EQ(copies.size(), 1);
  EXPECT_EQ(inCopy, 51);
  EXPECT_TRUE(told) << harness->accessibleNames().join(u'\n').toStdString();
  EXPECT_EQ(after.size(), 50);
  EXPECT_EQ(interruptedRecords(after), 0);
  EXPECT_TRUE(QFile::exists(only.audioFilePath));
  EXPECT_EQ(copiesAside("overwritten").size(), 1);
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, RestoredBackupRoadTest,
                         ::testing::Values(RestoreRow{{"en", "light"}, false},
                                           RestoreRow{{"en", "dark"}, false},
                                           RestoreRow{{"zh-Hans", "light"}, false},
                                           RestoreRow{{"zh-Hans", "dark"}, false},
                                           RestoreRow{{"en", "light"}, true}),
                         [](const auto& info) {
                           const Look& look = info.param.look;
                           return std::string(look.language[0] == 'z' ? "zh" : "en") + "_" +
                                  look.appearance + (info.param.inPlace ? "_in_place" : "");
                         });

class KeepsWritingRoadTest : public HistoryKeptRoadTest,
                             public ::testing::WithParamInterface<Look> {
 protected:
  bool chinese() const { return GetParam().language[0] == 'z'; }

  QString shotName(const char* what) const {
    return QStringLiteral("history-outside-%1-%2-%3")
        .arg(QLatin1String(what), chinese() ? QStringLiteral("zh") : QStringLiteral("en"),
             QLatin1String(GetParam().appearance));
  }
};

// Another program keeps putting its own copy of the history back (a sync tool that fights the
// program, another copy of it): the program answers a few times with its own list, then stops
// and says once that another program keeps writing the history.
TEST_P(KeepsWritingRoadTest, AWriterThatKeepsWritingIsAnsweredAFewTimesAndTold) {
  const QList<HistoryRecord> records = startShownWith(GetParam(), 50, 0);
  if (HasFatalFailure() || IsSkipped())
    return;
  // The other program's copy lacks the newest record: nothing in it is new to the program.
  const QByteArray theirs = HistoryStore::encode(records.mid(1));
  constexpr int kRounds = 8;
  int answered = 0;
  for (int round = 0; round < kRounds; ++round) {
    const QString staged = historyPath() + QStringLiteral(".theirs");
    test::writeFile(staged, theirs);
    ASSERT_TRUE(::rename(QFile::encodeName(staged).constData(),
                         QFile::encodeName(historyPath()).constData()) == 0);
    // The program answers a second after the change, or not at all.
    if (pollUntil([&] { return fileRecords() == 50; }, 3'000))
      ++answered;
  }
  const QByteArray keepsWriting = "another program keeps writing the history";
  const qsizetype saidInLog = harness->log().count(keepsWriting);
  const bool told = showsText(
      chinese() ? QStringLiteral("另一个程序") : QStringLiteral("Another program"), 10'000);
  harness->screenshot(shotName("keeps-writing"));
  std::printf(
      "[ trial ] another writer put its copy back %d times (%s, %s): answered with the "
      "program's list %d times, said in the log %lld times, told %s\n",
      kRounds, GetParam().language, GetParam().appearance, answered,
      static_cast<long long>(saidInLog), told ? "yes" : "no");
  EXPECT_GE(answered, 1);
  EXPECT_LE(answered, HistoryWriter::kOutsideAnswers);
  EXPECT_EQ(saidInLog, 1);
  EXPECT_TRUE(told) << harness->accessibleNames().join(u'\n').toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, KeepsWritingRoadTest,
                         ::testing::Values(Look{"en", "light"}, Look{"en", "dark"},
                                           Look{"zh-Hans", "light"}, Look{"zh-Hans", "dark"}),
                         lookName);

// Counts the renames onto history.json in a folder: every whole write, whoever made it. The
// temporary files' names moved away come between them: the system merges an event into the one
// before it when the two are alike and still unread.
class Replacements {
 public:
  explicit Replacements(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                  IN_MOVED_FROM | IN_MOVED_TO),
              0);
  }
  ~Replacements() { ::close(fd_); }
  Replacements(const Replacements&) = delete;
  Replacements& operator=(const Replacements&) = delete;

  // The renames since the last call.
  int take() {
    int count = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(fd_, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        const bool ontoTheHistory = (event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
                                    qstrcmp(event->name, "history.json") == 0;
        count += ontoTheHistory ? 1 : 0;
      }
    }
    return count;
  }

 private:
  int fd_;
};

// Two copies of the program over one data folder whose lock cannot be taken (its lock file is
// a folder): one outside hand on the history (deleted) and nothing asked of either after it.
// Each answers the other's whole write a few times at most; then both are quiet.
TEST_F(HistoryKeptRoadTest, TwoCopiesOverOneFolderStopAnsweringEachOther) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(QDir().mkpath(harness->dataFile(QStringLiteral("instance.lock"))));
  startSettledWith(earlierRecords(50, 0));
  if (HasFatalFailure())
    return;
  const QString runtime = harness->homeFolder() + QStringLiteral("/runtime-other");
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_TRUE(
      QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const std::unique_ptr<QProcess> other = harness->startAnotherCopy(runtime);
  QByteArray otherLog;
  const bool otherStarted = pollUntil([&] {
    otherLog += other->readAllStandardError();
    return otherLog.contains("global shortcuts applied") || other->state() == QProcess::NotRunning;
  });
  ASSERT_TRUE(otherStarted && other->state() != QProcess::NotRunning) << otherLog.toStdString();
  const QByteArray keepsWriting = "another program keeps writing the history";
  const auto said = [&] {
    otherLog += other->readAllStandardError();
    return harness->log().count(keepsWriting) + otherLog.count(keepsWriting);
  };
  Replacements replacements(harness->dataFolder());
  ASSERT_TRUE(QFile::remove(historyPath()));
  // Until one of them says so (a hang guard: each answer comes a second after the write).
  const bool told = pollUntil([&] { return said() > 0; }, 60'000);
  const int untilTold = replacements.take();
  // Then nothing is written any more; ten seconds are looked at.
  QElapsedTimer since;
  since.start();
  pollUntil([&] { return since.hasExpired(10'000); }, 15'000);
  const int after = replacements.take();
  const qsizetype saidHere = harness->log().count(keepsWriting);
  const qsizetype saidThere = otherLog.count(keepsWriting);
  other->terminate();
  other->waitForFinished(30'000);
  std::printf(
      "[ trial ] two copies over one data folder, the history deleted once: %d replacements "
      "until one said that another program keeps writing (said: %s, %lld and %lld times), "
      "%d in the 10 s after; the file holds %lld records\n",
      untilTold, told ? "yes" : "no", static_cast<long long>(saidHere),
      static_cast<long long>(saidThere), after, static_cast<long long>(fileRecords()));
  EXPECT_TRUE(told);
  EXPECT_GE(untilTold, 2);
  // Each copy writes after the deletion and answers the other a few times.
  EXPECT_LE(untilTold, 2 * (1 + HistoryWriter::kOutsideAnswers));
  EXPECT_EQ(after, 0);
  EXPECT_LE(saidHere, 1);
  EXPECT_LE(saidThere, 1);
  EXPECT_EQ(fileRecords(), 50);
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
