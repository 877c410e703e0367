// One copy of the program at a time over one data folder, through the whole program as a user
// has it (bin/Orvane on a private X server with a window manager, D-Bus with a keyring,
// PulseAudio fed through a pipe source, the service double): a second copy started in another
// session of the same person (another XDG_RUNTIME_DIR, so another running-copy lock and reopen
// socket) brings the first forward, and writes nothing; started in either session beside a copy
// that does not answer (stopped), it says that the running copy does not respond, with its
// process, in the person's language, on the screen and on the terminal; two starts a moment apart
// (0 to 25 ms, as a double click gives them), in one session or in two, end with one copy that runs
// and comes forward for the other's launch, and no refusal; a copy that was killed leaves nothing
// that blocks the next start. Each test prints what a person would count ("[ trial ]" lines).
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <cstdio>
#include <map>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/support/startup_messages.h"
#include "tests/support/ui/program_pointer.h"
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
  // The copy starts in the running one's session (its runtime folder), else in another one.
  bool sameSession;
  // What the copy says on the terminal: the refusal as it is shown, in the person's language.
  const char* logged;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
  *out << row.name;
}

class DataFolderRefusalTest : public DataFolderLockTest,
                              public ::testing::WithParamInterface<RefusalRow> {};

// The running copy cannot answer (stopped, as a hung one is): the copy of either session says in
// the person's language and appearance that the running copy does not respond, names its
// process, and says so on the terminal too, once it waited for an answer; it writes nothing, and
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
  QElapsedTimer sinceStart;
  sinceStart.start();
  const std::unique_ptr<QProcess> copy =
      harness->startAnotherCopy(row.sameSession ? harness->runtimeFolder() : otherRuntimeFolder());
  ASSERT_TRUE(copy->waitForStarted(testing::kProgramGuardMs));
  QByteArray copyLog;
  waitForTheOtherCopy(*copy, copyLog);
  const qint64 waited = sinceStart.elapsed();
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

  const QString said = QString::fromUtf8(copyLog);
  const bool saidWhy = said.contains(QString::fromUtf8(row.logged)) &&
                       said.contains(QStringLiteral("kill %1").arg(first));
  std::printf(
      "[ trial ] %s: copy of %s session beside a running copy that does not answer: "
      "its application ran: %s; message shown: %s (%lld ms after the start), that it does not "
      "respond, with its process, on the terminal: %s; ended once it was closed: %s (exit %d); "
      "data files it wrote %lld (%s)\n",
      row.name, row.sameSession ? "the same" : "another", applicationRan ? "yes" : "no",
      alertShown ? "yes" : "no", static_cast<long long>(waited), saidWhy ? "yes" : "no",
      ended ? "yes" : "no", copyExit.value_or(-1), static_cast<long long>(written.size()),
      qPrintable(written.join(QStringLiteral(", "))));
  EXPECT_TRUE(alertShown) << copyLog.toStdString();
  EXPECT_TRUE(ended);
  EXPECT_EQ(copyExit, 1) << copyLog.toStdString();
  EXPECT_TRUE(written.isEmpty()) << written.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(saidWhy) << copyLog.toStdString();
  EXPECT_EQ(firstExit, 0);
}

constexpr const char* kNotRespondingEn = "Orvane: Orvane is running but does not respond";
constexpr const char* kNotRespondingZh = "Orvane: Orvane 正在运行，但没有响应";

INSTANTIATE_TEST_SUITE_P(
    Messages, DataFolderRefusalTest,
    ::testing::Values(
        RefusalRow{"light-en", "en", "light", false, kNotRespondingEn},
        RefusalRow{"dark-en", "en", "dark", false, kNotRespondingEn},
        RefusalRow{"light-zh", "zh-Hans", "light", false, kNotRespondingZh},
        RefusalRow{"dark-zh", "zh-Hans", "dark", false, kNotRespondingZh},
        RefusalRow{"same-session-light-en", "en", "light", true, kNotRespondingEn},
        RefusalRow{"same-session-dark-en", "en", "dark", true, kNotRespondingEn},
        RefusalRow{"same-session-light-zh", "zh-Hans", "light", true, kNotRespondingZh},
        RefusalRow{"same-session-dark-zh", "zh-Hans", "dark", true, kNotRespondingZh}),
    [](const auto& info) {
      QString name = QString::fromLatin1(info.param.name);
      return name.replace(u'-', u'_').toStdString();
    });

struct StartsRow {
  const char* name;
  // The second start runs in the first's session (its runtime folder), else in another one.
  bool sameSession;
  // How long after the first the second is started.
  int gapMs;
};

void PrintTo(const StartsRow& row, std::ostream* out) {
  *out << row.name;
}

// One of the two starts as the test sees it.
struct StartState {
  qint64 pid = 0;
  bool ended = false;
  std::optional<int> exitCode;
  QByteArray log;
  // Its application ran: it is the copy that works.
  bool ran = false;
  // Its log says it refused to start; the message shows on the screen.
  bool refused = false;
  bool refusalShown = false;
  unsigned long refusalWindow = 0;
};

const QByteArray kApplicationRan = "orvane.app.bootstrap: application created";

// Whether a start's log says it refused: the launch gate's refusal and the data folder's are
// written to the log before their message shows.
bool refusedIn(const QByteArray& log) {
  return log.contains("; not starting");
}

class TwoStartsRaceTest : public DataFolderLockTest,
                          public ::testing::WithParamInterface<StartsRow> {
 protected:
  // Looks at a start again: its log so far, whether it ran or shows a refusal (the message's
  // window once it is on the screen).
  void look(StartState& start, bool ended, const QByteArray& log) {
    start.ended = ended;
    start.log = log;
    start.ran = log.contains(kApplicationRan);
    start.refused = refusedIn(log);
    const std::optional<testing::ProgramWindow> window =
        start.refused && !ended ? harness->windows().find(start.pid) : std::nullopt;
    start.refusalShown = window && window->viewable;
    start.refusalWindow = start.refusalShown ? window->id : 0;
  }

  // Saves the refusal a start shows, then closes it as the person does.
  void shootAndClose(const StartState& start, const QString& name) {
    // Let the first paint reach the server; the picture is only looked at.
    pollUntil([] { return false; }, 500);
    const QString folder = screenshotFolder();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("e2e-%1.png").arg(name));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(start.refusalWindow).save(file))
        << file.toStdString();
    harness->windows().requestClose(start.refusalWindow);
  }
};

// Whichever of the two takes the locks first runs; the other brings its window forward for its
// own launch and ends with status 0. Nothing refuses.
TEST_P(TwoStartsRaceTest, OneRunsAndTheOtherBringsItForward) {
  const StartsRow& row = GetParam();
  prepareHarness({});
  if (HasFatalFailure() || IsSkipped())
    return;
  testing::StartupMessages messages(qgetenv("DISPLAY"));
  const QString runtime = row.sameSession ? harness->runtimeFolder() : otherRuntimeFolder();

  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  while (sinceFirst.elapsed() < row.gapMs)
    QThread::usleep(200);
  const std::unique_ptr<QProcess> copy = harness->startAnotherCopy(runtime);
  const qint64 gap = sinceFirst.elapsed();
  ASSERT_TRUE(copy->waitForStarted(testing::kProgramGuardMs));

  StartState first;
  first.pid = harness->programPid();
  StartState second;
  second.pid = copy->processId();
  QByteArray secondLog;
  const auto lookAtBoth = [&] {
    look(first, !harness->programRuns(), harness->log());
    secondLog += copy->readAllStandardError();
    look(second, copy->state() == QProcess::NotRunning, secondLog);
  };
  // Settled: one ended and the other runs its application, or a refusal shows.
  pollUntil([&] {
    lookAtBoth();
    return (first.ended && second.ran) || (second.ended && first.ran) || first.refusalShown ||
           second.refusalShown;
  });
  const int refusals = (first.refused ? 1 : 0) + (second.refused ? 1 : 0);
  if (first.refusalShown)
    shootAndClose(first, QStringLiteral("two-starts-refused-%1-first").arg(row.name));
  if (second.refusalShown)
    shootAndClose(second, QStringLiteral("two-starts-refused-%1-second").arg(row.name));
  const bool firstRuns = first.ran;
  StartState& runner = firstRuns ? first : second;
  StartState& forwarder = firstRuns ? second : first;
  // The one that ended first brought the other forward for its own launch: the window comes to
  // the front, and the launch's feedback is ended with the forwarder's startup id.
  const QByteArray remove = "remove: ID=Orvane-" + QByteArray::number(forwarder.pid) + "_TIME";
  const bool launchAnswered = !forwarder.refused && pollUntil([&] {
    for (const QByteArray& message : messages.received())
      if (message.startsWith(remove))
        return true;
    return false;
  });
  const auto frontWindow = [&]() -> std::optional<unsigned long> {
    const std::optional<testing::ProgramWindow> window = harness->windows().find(runner.pid);
    if (window && window->viewable && harness->windows().activeWindow() == window->id)
      return window->id;
    return std::nullopt;
  };
  const bool forward = runner.ran && pollUntil([&] { return frontWindow().has_value(); });
  harness->screenshot(QStringLiteral("two-starts-%1").arg(row.name));

  // The runner is ended last; a copy that refused ends once its message was closed.
  std::optional<int> forwarderExit;
  std::optional<int> runnerExit;
  if (firstRuns) {
    forwarderExit = endCopy(*copy);
    runnerExit = harness->terminate();
  } else {
    pollUntil([&] { return !harness->programRuns(); });
    forwarderExit = harness->programExit();
    runnerExit = endCopy(*copy);
  }
  lookAtBoth();

  std::printf(
      "[ trial ] %s: second start %lld ms after the first, %s session: the %s ran, the %s %s "
      "(exit %d); refusals shown: %d; the running one brought forward for the other's launch: "
      "%s; its window in front: %s\n",
      row.name, static_cast<long long>(gap), row.sameSession ? "same" : "another",
      firstRuns ? "first" : "second", firstRuns ? "second" : "first",
      forwarder.ran ? "ran too" : "ended", forwarderExit.value_or(-1), refusals,
      launchAnswered ? "yes" : "no", forward ? "yes" : "no");
  EXPECT_EQ(refusals, 0) << first.log.toStdString() << "\n---\n" << second.log.toStdString();
  EXPECT_TRUE(runner.ran) << runner.log.toStdString();
  EXPECT_FALSE(forwarder.ran) << forwarder.log.toStdString();
  EXPECT_EQ(forwarderExit, 0) << forwarder.log.toStdString();
  EXPECT_FALSE(forwarder.log.contains("not starting")) << forwarder.log.toStdString();
  EXPECT_TRUE(launchAnswered) << messages.received().join('|').toStdString();
  EXPECT_TRUE(forward);
  EXPECT_EQ(runnerExit, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, TwoStartsRaceTest,
                         ::testing::Values(StartsRow{"same_session_0ms", true, 0},
                                           StartsRow{"same_session_6ms", true, 6},
                                           StartsRow{"same_session_12ms", true, 12},
                                           StartsRow{"same_session_18ms", true, 18},
                                           StartsRow{"same_session_25ms", true, 25},
                                           StartsRow{"other_session_0ms", false, 0},
                                           StartsRow{"other_session_6ms", false, 6},
                                           StartsRow{"other_session_12ms", false, 12},
                                           StartsRow{"other_session_18ms", false, 18},
                                           StartsRow{"other_session_25ms", false, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestartRow {
  const char* name;
  // The person quits through the application's Quit (Control+Q in its window), else the system
  // asks with SIGTERM.
  bool personQuits;
  // The new start comes in the ending copy's session (its runtime folder), else in another one,
  // where only the data folder's lock is shared.
  bool sameSession;
  // How long after the quit was asked of the running copy the new start comes.
  int gapMs;
  // How long the ending copy is held (stopped) once its quit began (its reopen socket is gone),
  // as a slow end under load is: its ordered quit, its store and its threads take that long. 0:
  // as fast as it ends.
  int holdMs;
};

void PrintTo(const RestartRow& row, std::ostream* out) {
  *out << row.name;
}

class RestartWhileEndingTest : public DataFolderLockTest,
                               public ::testing::WithParamInterface<RestartRow> {};

// The person quits Orvane and starts it again at once, while the running copy still ends: the
// new start does not take the ending copy for one that answers (it would end itself for a window
// that is about to go) or for one that blocks (it would refuse); it waits for its end, then
// runs, with every record kept.
TEST_P(RestartWhileEndingTest, TheNewStartRunsOnceTheEndingCopyIsGone) {
  const RestartRow& row = GetParam();
  startProgram();
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->activateTarget());
  dictate(0);
  if (HasFatalFailure())
    return;
  const auto first = static_cast<pid_t>(harness->programPid());
  const std::optional<testing::ProgramWindow> window =
      row.personQuits ? harness->shownMainWindow() : std::nullopt;
  ASSERT_TRUE(window || !row.personQuits);
  const QString reopenSocket =
      harness->runtimeFolder() + QStringLiteral("/com.dravik.kolvar.reopen");
  ASSERT_TRUE(QFileInfo::exists(reopenSocket));

  QElapsedTimer sinceQuit;
  sinceQuit.start();
  if (row.personQuits) {
    ASSERT_TRUE(testing::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                  QString::number(window->id), QStringLiteral("key"),
                                  QStringLiteral("ctrl+q")}));
  } else {
    ASSERT_EQ(::kill(first, SIGTERM), 0);
  }
  if (row.holdMs > 0) {
    ASSERT_TRUE(pollUntil([&] { return !QFileInfo::exists(reopenSocket); }))
        << harness->log().toStdString();
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
  }
  while (sinceQuit.elapsed() < row.gapMs)
    QThread::usleep(200);
  const std::unique_ptr<QProcess> copy =
      harness->startAnotherCopy(row.sameSession ? harness->runtimeFolder() : otherRuntimeFolder());
  ASSERT_TRUE(copy->waitForStarted(testing::kProgramGuardMs));
  StartState second;
  QByteArray secondLog;
  const auto look = [&] {
    secondLog += copy->readAllStandardError();
    second.ended = copy->state() == QProcess::NotRunning;
    second.ran = secondLog.contains(kApplicationRan);
    second.refused = refusedIn(secondLog);
    return second.ended || second.ran || second.refused;
  };
  bool settledWhileHeld = false;
  if (row.holdMs > 0) {
    settledWhileHeld = pollUntil(look, row.holdMs);
    ASSERT_EQ(::kill(first, SIGCONT), 0);
  }
  qint64 firstEndedAt = -1;
  pollUntil([&] {
    if (firstEndedAt < 0 && !harness->programRuns())
      firstEndedAt = sinceQuit.elapsed();
    return look();
  });
  const qint64 settledAt = sinceQuit.elapsed();
  pollUntil([&] { return !harness->programRuns(); });
  if (firstEndedAt < 0)
    firstEndedAt = sinceQuit.elapsed();
  const std::optional<int> firstExit = harness->programExit();
  if (second.ran)
    harness->screenshot(QStringLiteral("restart-while-ending-%1").arg(row.name));
  const std::optional<int> secondExit = endCopy(*copy);
  secondLog += copy->readAllStandardError();
  const qsizetype kept = harness->history().size();

  std::printf(
      "[ trial ] %s: a start in %s session %d ms after the running copy was asked to quit by %s "
      "(its end held %d ms): the ending copy exited %d after %lld ms; the new start %s after %lld "
      "ms%s (exit %d "
      "once ended); records kept: %lld of 1\n",
      row.name, row.sameSession ? "the same" : "another", row.gapMs,
      row.personQuits ? "the person" : "SIGTERM", row.holdMs, firstExit.value_or(-1),
      static_cast<long long>(firstEndedAt),
      second.ran       ? "ran"
      : second.refused ? "refused"
                       : "ended without running",
      static_cast<long long>(settledAt), settledWhileHeld ? ", while the first still ended" : "",
      secondExit.value_or(-1), static_cast<long long>(kept));
  EXPECT_TRUE(second.ran) << secondLog.toStdString();
  EXPECT_FALSE(second.refused) << secondLog.toStdString();
  EXPECT_FALSE(settledWhileHeld) << secondLog.toStdString();
  EXPECT_FALSE(secondLog.contains("brought it forward")) << secondLog.toStdString();
  EXPECT_EQ(firstExit, 0);
  EXPECT_EQ(secondExit, 0);
  EXPECT_EQ(kept, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, RestartWhileEndingTest,
    ::testing::Values(RestartRow{"at_once", false, true, 0, 0},
                      RestartRow{"after_10ms", false, true, 10, 0},
                      RestartRow{"after_20ms", false, true, 20, 0},
                      RestartRow{"ending_slowly", false, true, 0, 3000},
                      RestartRow{"ending_slowly_after_20ms", false, true, 20, 3000},
                      RestartRow{"the_persons_quit_ending_slowly", true, true, 0, 3000},
                      RestartRow{"another_session_ending_slowly", false, false, 0, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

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
