// One copy of the program at a time over one data folder, through the whole program as a user
// has it (bin/Orvane on a private X server with a window manager, D-Bus with a keyring,
// PulseAudio fed through a pipe source, the service double): a second copy started in another
// session of the same person (another XDG_RUNTIME_DIR, so another running-copy lock and reopen
// socket) brings the first forward, or says that the data is in use when the first does not
// answer, and writes nothing; a copy that was killed leaves nothing that blocks the next start.
// Each test prints what a person would count ("[ trial ]" lines).
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <cstdio>
#include <map>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// The person dictates this often in the first copy while the second was started.
constexpr int kDictations = 3;

// One file as a later look can tell it changed.
struct FileState {
  qint64 size = 0;
  qint64 modifiedNs = 0;
  QByteArray digest;
  bool operator==(const FileState&) const = default;
};

// Every file below `folder`, by its path relative to it.
std::map<QString, FileState> filesIn(const QString& folder) {
  std::map<QString, FileState> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  const QDir base(folder);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
      continue;
    QFile file(path);
    QByteArray digest;
    if (file.open(QIODevice::ReadOnly))
      digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    files[base.relativeFilePath(path)] = {
        static_cast<qint64>(status.st_size),
        static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        digest};
  }
  return files;
}

// The files made, changed or removed between two looks.
QStringList changedFiles(const std::map<QString, FileState>& before,
                         const std::map<QString, FileState>& after) {
  QStringList changed;
  for (const auto& [path, state] : after) {
    const auto found = before.find(path);
    if (found == before.end() || !(found->second == state))
      changed << path;
  }
  for (const auto& [path, state] : before) {
    if (after.find(path) == after.end())
      changed << path;
  }
  return changed;
}

// The records a copy's log says it stored.
QSet<QString> storedRecordIds(const QByteArray& log) {
  QSet<QString> ids;
  static const QRegularExpression stored(QStringLiteral("VoiceInput stored record=([0-9A-F-]+)"));
  for (const QRegularExpressionMatch& match : stored.globalMatch(QString::fromUtf8(log)))
    ids.insert(match.captured(1));
  return ids;
}

// How many of `ids` the history holds.
qsizetype keptOf(const QSet<QString>& ids, const QList<HistoryRecord>& history) {
  qsizetype kept = 0;
  for (const HistoryRecord& record : history)
    kept += ids.contains(record.id) ? 1 : 0;
  return kept;
}

class DataFolderLockTest : public RoadFixture {
 protected:
  // A private runtime folder of another session of the same person, inside the run's home.
  QString otherRuntimeFolder() const {
    const QString folder = harness->homeFolder() + QStringLiteral("/runtime-other");
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    return folder;
  }

  // Waits until the other copy ended, showed a window of its own or started its application.
  void waitForTheOtherCopy(QProcess& copy, QByteArray& log) {
    pollUntil([&] {
      log += copy.readAllStandardError();
      const std::optional<testing::ProgramWindow> window =
          harness->windows().find(copy.processId());
      return copy.state() == QProcess::NotRunning || (window && window->viewable) ||
             log.contains("orvane.app.bootstrap: application created");
    });
    log += copy.readAllStandardError();
  }

  // One dictation in the first copy, until its record is stored.
  void dictate(int recordsBefore) {
    harness->tap(kDictationKey);
    ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
    ASSERT_TRUE(harness->speak());
    harness->tap(kDictationKey);
    ASSERT_TRUE(pollUntil([&] { return harness->history().size() > recordsBefore; }))
        << harness->log().toStdString();
    ASSERT_TRUE(harness->waitForOverlayHidden());
  }

  // Ends the other copy if it still runs: its exit code, none when it had to be killed.
  static std::optional<int> endCopy(QProcess& copy) {
    if (copy.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(copy.processId()), SIGTERM);
      if (!copy.waitForFinished(testing::kProgramGuardMs)) {
        copy.kill();
        copy.waitForFinished(testing::kProgramGuardMs);
        return std::nullopt;
      }
    }
    return copy.exitStatus() == QProcess::NormalExit ? std::optional(copy.exitCode())
                                                     : std::nullopt;
  }
};

// The same person starts Orvane again from another session (another runtime folder): that
// copy brings the running one's window forward and ends; it writes nothing into the data, and
// every record the first copy makes afterwards is still there when both have quit.
TEST_F(DataFolderLockTest, ACopyOfAnotherSessionBringsTheRunningOneForwardAndWritesNothing) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  std::optional<testing::ProgramWindow> window = harness->shownMainWindow();
  ASSERT_TRUE(window) << harness->log().toStdString();
  harness->windows().requestClose(window->id);
  ASSERT_TRUE(pollUntil([&] {
    const auto shown = harness->mainWindow();
    return shown && !shown->viewable;
  })) << "the main window did not hide";

  const std::map<QString, FileState> before = filesIn(harness->dataHome());
  const std::unique_ptr<QProcess> copy = harness->startAnotherCopy(otherRuntimeFolder());
  ASSERT_TRUE(copy->waitForStarted(testing::kProgramGuardMs));
  QByteArray copyLog;
  waitForTheOtherCopy(*copy, copyLog);
  const bool copyEnded = copy->state() == QProcess::NotRunning;
  const QStringList written = changedFiles(before, filesIn(harness->dataHome()));
  const bool broughtForward = pollUntil(
      [&] {
        const auto shown = harness->mainWindow();
        return shown && shown->viewable;
      },
      copyEnded ? testing::kProgramGuardMs : 0);
  harness->screenshot(QStringLiteral("data-lock-forwarded"));

  ASSERT_TRUE(harness->activateTarget());
  for (int i = 0; i < kDictations; ++i) {
    dictate(i);
    if (HasFatalFailure())
      break;
  }
  const qsizetype dictated = harness->history().size();
  // The first copy quits first, the second (when it runs) last.
  const std::optional<int> firstExit = harness->terminate();
  const std::optional<int> copyExit = endCopy(*copy);
  copyLog += copy->readAllStandardError();
  const QList<HistoryRecord> history = harness->history();
  const qsizetype kept = history.size();
  const QSet<QString> firstsRecords = storedRecordIds(harness->log());
  const qsizetype firstsKept = keptOf(firstsRecords, history);

  std::printf(
      "[ trial ] copy of another session: %s (exit %d); data files it wrote %lld (%s); main "
      "window brought forward: %s; records after %d dictations in the first: %lld (the first "
      "stored %lld, the copy %lld); after both quit: %lld records, of them the first's %lld\n",
      copyEnded ? "ended at once" : "ran beside the first", copyExit.value_or(-1),
      static_cast<long long>(written.size()), qPrintable(written.join(QStringLiteral(", "))),
      broughtForward ? "yes" : "no", kDictations, static_cast<long long>(dictated),
      static_cast<long long>(firstsRecords.size()),
      static_cast<long long>(storedRecordIds(copyLog).size()), static_cast<long long>(kept),
      static_cast<long long>(firstsKept));
  EXPECT_TRUE(copyEnded) << copyLog.toStdString();
  EXPECT_EQ(copyExit, 0) << copyLog.toStdString();
  EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(broughtForward);
  EXPECT_EQ(firstExit, 0);
  EXPECT_EQ(dictated, kDictations);
  EXPECT_EQ(kept, kDictations);
  EXPECT_EQ(firstsRecords.size(), kDictations);
  EXPECT_EQ(firstsKept, kDictations);
}

struct RefusalRow {
  const char* name;
  const char* language;
  const char* appearance;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
  *out << row.name;
}

class DataFolderRefusalTest : public DataFolderLockTest,
                              public ::testing::WithParamInterface<RefusalRow> {};

// The running copy cannot answer (stopped, as a hung one is): the copy of the other session
// says in the person's language and appearance that the data is in use, writes nothing, and
// ends with status 1 once the person closes the message.
TEST_P(DataFolderRefusalTest, ACopyThatCannotReachTheRunningOneSaysSoAndWritesNothing) {
  const RefusalRow& row = GetParam();
  RoadSetup setup;
  setup.language = QString::fromLatin1(row.language);
  setup.appearance = QString::fromLatin1(row.appearance);
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const auto first = static_cast<pid_t>(harness->programPid());
  ASSERT_EQ(::kill(first, SIGSTOP), 0);

  const std::map<QString, FileState> before = filesIn(harness->dataHome());
  const std::unique_ptr<QProcess> copy = harness->startAnotherCopy(otherRuntimeFolder());
  ASSERT_TRUE(copy->waitForStarted(testing::kProgramGuardMs));
  QByteArray copyLog;
  waitForTheOtherCopy(*copy, copyLog);
  // A window of a copy whose application never started: the message.
  const bool applicationRan = copyLog.contains("orvane.app.bootstrap: application created");
  const std::optional<testing::ProgramWindow> alert = harness->windows().find(copy->processId());
  const bool alertShown = !applicationRan && alert && alert->viewable;
  if (alertShown) {
    // Let the first paint reach the server; the picture is only looked at.
    pollUntil([] { return false; }, 500);
    const QString folder = screenshotFolder();
    QDir().mkpath(folder);
    const QString file =
        QDir(folder).filePath(QStringLiteral("e2e-data-lock-refused-%1.png").arg(row.name));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(alert->id).save(file))
        << file.toStdString();
  }
  const QStringList written = changedFiles(before, filesIn(harness->dataHome()));
  if (alertShown)
    harness->windows().requestClose(alert->id);
  else
    endCopy(*copy);
  const bool ended = copy->waitForFinished(testing::kProgramGuardMs);
  copyLog += copy->readAllStandardError();
  ASSERT_EQ(::kill(first, SIGCONT), 0);
  const std::optional<int> copyExit = endCopy(*copy);
  const std::optional<int> firstExit = harness->terminate();

  std::printf(
      "[ trial ] %s: copy of another session beside a running copy that does not answer: "
      "its application ran: %s; message shown: %s; ended once it was closed: %s (exit %d); "
      "data files it wrote %lld (%s)\n",
      row.name, applicationRan ? "yes" : "no", alertShown ? "yes" : "no", ended ? "yes" : "no",
      copyExit.value_or(-1), static_cast<long long>(written.size()),
      qPrintable(written.join(QStringLiteral(", "))));
  EXPECT_TRUE(alertShown) << copyLog.toStdString();
  EXPECT_TRUE(ended);
  EXPECT_EQ(copyExit, 1) << copyLog.toStdString();
  EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(copyLog.contains("is in use by another copy")) << copyLog.toStdString();
  EXPECT_EQ(firstExit, 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, DataFolderRefusalTest,
                         ::testing::Values(RefusalRow{"light-en", "en", "light"},
                                           RefusalRow{"dark-en", "en", "dark"},
                                           RefusalRow{"light-zh", "zh-Hans", "light"},
                                           RefusalRow{"dark-zh", "zh-Hans", "dark"}),
                         [](const auto& info) {
                           QString name = QString::fromLatin1(info.param.name);
                           return name.replace(u'-', u'_').toStdString();
                         });

// A copy killed as a crash ends it leaves its lock behind in no form that blocks: the next
// start over the same home runs.
TEST_F(DataFolderLockTest, AKilledCopyDoesNotBlockTheNextStart) {
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->kill());
  const std::optional<QString> failure = harness->startAgain();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  const bool started = harness->waitForShortcuts();
  std::printf("[ trial ] start after a killed copy: %s\n", started ? "runs" : "did not run");
  EXPECT_TRUE(started) << harness->log().toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
