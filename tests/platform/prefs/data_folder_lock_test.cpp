// The application-data folder's lock over real folders and real processes: a copy that holds it
// refuses the next one, which writes nothing; a copy that quit or was killed (also while a child
// of it lives on) leaves nothing that blocks; a folder that cannot be locked blocks nothing; the
// holder names its reopen socket only when told that it listens.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>

#include "platform/src/app/data_folder_lock.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// Bound of the waits for the probe processes: a hang guard.
constexpr int kProcessBoundMs = 30000;

using State = DataFolderLock::State;

const DataFolderHolder kSelf{4242, QStringLiteral("this-computer"),
                             QStringLiteral("/run/user/1000/com.dravik.kolvar.reopen")};
// What the lock names of kSelf before its socket listens.
const DataFolderHolder kSelfUnnamed{kSelf.processId, kSelf.hostName, QString()};

}  // namespace

void PrintTo(const DataFolderHolder& holder, std::ostream* out) {
  *out << "{pid " << holder.processId << ", host \"" << holder.hostName.toStdString()
       << "\", reopen \"" << holder.reopenSocket.toStdString() << "\"}";
}

namespace {

mode_t modeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status.st_mode & 07777;
}

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FileLook {
  QByteArray bytes;
  qint64 modifiedNs = 0;
  bool operator==(const FileLook&) const = default;
};

FileLook look(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
    return {};
  return {contentsOf(path),
          static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::string printed(State state) {
  switch (state) {
    case State::taken:
      return "taken";
    case State::heldElsewhere:
      return "heldElsewhere";
    case State::unavailable:
      return "unavailable";
  }
  return "?";
}

// A start of the program that holds the shipping data folder under `dataHome`.
class Probe {
 public:
  // `unnamed`: the probe names no reopen socket until nameSocket().
  Probe(const QString& dataHome, bool withChild, bool unnamed = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process_.setProcessEnvironment(environment);
    QStringList arguments;
    if (withChild)
      arguments << QStringLiteral("--child");
    if (unnamed)
      arguments << QStringLiteral("--unnamed");
    process_.start(
        qEnvironmentVariable("ORVANE_BUILD_DIR") + QStringLiteral("/tests/data_folder_lock_probe"),
        arguments);
    EXPECT_TRUE(process_.waitForStarted(kProcessBoundMs));
    firstLine_ = readLine();
    if (withChild)
      childId_ = readLine().toLongLong();
  }
  ~Probe() {
    if (childId_ > 0)
      ::kill(static_cast<pid_t>(childId_), SIGKILL);
    if (process_.state() != QProcess::NotRunning) {
      process_.closeWriteChannel();
      if (!process_.waitForFinished(kProcessBoundMs))
        process_.kill();
      process_.waitForFinished(kProcessBoundMs);
    }
  }

  const QString& firstLine() const { return firstLine_; }
  qint64 processId() const { return process_.processId(); }
  bool childRuns() const { return childId_ > 0 && ::kill(static_cast<pid_t>(childId_), 0) == 0; }
  void quit() {
    process_.closeWriteChannel();
    EXPECT_TRUE(process_.waitForFinished(kProcessBoundMs));
  }
  void kill() {
    process_.kill();
    EXPECT_TRUE(process_.waitForFinished(kProcessBoundMs));
  }
  // Tells the probe that its socket listens now; true once it named it.
  bool nameSocket() {
    process_.write("name\n");
    return readLine() == QStringLiteral("named");
  }

 private:
  QString readLine() {
    while (!process_.canReadLine() && process_.waitForReadyRead(kProcessBoundMs)) {
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

  QProcess process_;
  QString firstLine_;
  qint64 childId_ = 0;
};

enum class HolderEnd { runs, quits, killed };

struct HolderRow {
  const char* name;
  bool withChild;
  HolderEnd end;
  State expected;
};

void PrintTo(const HolderRow& row, std::ostream* out) {
  *out << row.name;
}

class HeldFolderTest : public ::testing::TestWithParam<HolderRow> {};

TEST_P(HeldFolderTest, OnlyALiveHolderKeepsTheFolder) {
  const HolderRow& row = GetParam();
  QTemporaryDir dataHome;
  ASSERT_TRUE(dataHome.isValid());
  const QString folder = dataHome.filePath(QStringLiteral("Lumeth"));
  const QString lockFile = QDir(folder).filePath(DataFolderLock::kFileName);
  Probe holder(dataHome.path(), row.withChild);
  ASSERT_EQ(holder.firstLine(), QStringLiteral("taken"));
  if (row.withChild) {
    ASSERT_TRUE(holder.childRuns());
  }
  // The second start of the same data folder, in another process, finds it held by the first.
  {
    Probe second(dataHome.path(), false);
    EXPECT_EQ(second.firstLine(), QStringLiteral("heldElsewhere %1").arg(holder.processId()));
  }
  switch (row.end) {
    case HolderEnd::runs:
      break;
    case HolderEnd::quits:
      holder.quit();
      break;
    case HolderEnd::killed:
      holder.kill();
      break;
  }
  const FileLook before = look(lockFile);

  DataFolderLock lock(folder, kSelf);

  EXPECT_EQ(printed(lock.state()), printed(row.expected)) << lock.failure().toStdString();
  if (row.expected == State::heldElsewhere) {
    EXPECT_EQ(lock.holder(), (DataFolderHolder{holder.processId(), QSysInfo::machineHostName(),
                                               QStringLiteral("/probe/runtime/reopen")}));
    // The start that found it held wrote nothing, and names no socket in another's lock.
    EXPECT_FALSE(lock.nameReopenSocket(kSelf.reopenSocket));
    EXPECT_EQ(look(lockFile), before);
  } else {
    EXPECT_EQ(DataFolderHolder::decode(contentsOf(lockFile)), kSelfUnnamed);
    EXPECT_TRUE(lock.nameReopenSocket(kSelf.reopenSocket));
    EXPECT_EQ(DataFolderHolder::decode(contentsOf(lockFile)), kSelf);
  }
  if (row.withChild) {
    EXPECT_TRUE(holder.childRuns()) << "the child ended with its parent: the row shows nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldFolderTest,
    ::testing::Values(HolderRow{"held_by_a_running_copy", false, HolderEnd::runs,
                                State::heldElsewhere},
                      HolderRow{"left_by_a_copy_that_quit", false, HolderEnd::quits, State::taken},
                      HolderRow{"left_by_a_killed_copy", false, HolderEnd::killed, State::taken},
                      HolderRow{"left_by_a_killed_copy_whose_child_lives_on", true,
                                HolderEnd::killed, State::taken}),
    [](const auto& info) { return std::string(info.param.name); });

// A lock file that someone filled far beyond a holder's record is read only up to the bound:
// the folder is still held, by a holder that cannot be told.
TEST(HeldFolder, AnOversizedLockFileIsReadOnlyUpToItsBound) {
  QTemporaryDir dataHome;
  ASSERT_TRUE(dataHome.isValid());
  Probe holder(dataHome.path(), false);
  ASSERT_EQ(holder.firstLine(), QStringLiteral("taken"));
  const QString folder = dataHome.filePath(QStringLiteral("Lumeth"));
  QFile file(QDir(folder).filePath(DataFolderLock::kFileName));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const QByteArray record = DataFolderHolder{7, QStringLiteral("h"), QStringLiteral("/s")}.encode();
  // Read whole, this would be a valid record after white space.
  ASSERT_EQ(file.write(QByteArray(DataFolderLock::kMaxHolderBytes * 4, ' ') + record),
            record.size() + DataFolderLock::kMaxHolderBytes * 4);
  file.close();

  const DataFolderLock lock(folder, kSelf);

  EXPECT_EQ(printed(lock.state()), printed(State::heldElsewhere));
  EXPECT_EQ(lock.holder(), DataFolderHolder{});
}

// A start that finds the folder held by a copy that does not listen yet finds no socket named;
// trying again once the holder listens, it finds the socket. Neither try writes anything.
TEST(HeldFolder, TheHolderNamesItsSocketOnlyOnceItListens) {
  QTemporaryDir dataHome;
  ASSERT_TRUE(dataHome.isValid());
  Probe holder(dataHome.path(), false, /*unnamed=*/true);
  ASSERT_EQ(holder.firstLine(), QStringLiteral("taken"));
  const QString folder = dataHome.filePath(QStringLiteral("Lumeth"));
  const QString lockFile = QDir(folder).filePath(DataFolderLock::kFileName);
  const FileLook unnamed = look(lockFile);

  const DataFolderLock early(folder, kSelf);
  EXPECT_EQ(printed(early.state()), printed(State::heldElsewhere));
  EXPECT_EQ(early.holder(),
            (DataFolderHolder{holder.processId(), QSysInfo::machineHostName(), QString()}));
  EXPECT_EQ(look(lockFile), unnamed);

  ASSERT_TRUE(holder.nameSocket());
  const FileLook named = look(lockFile);
  const DataFolderLock later(folder, kSelf);
  EXPECT_EQ(printed(later.state()), printed(State::heldElsewhere));
  EXPECT_EQ(later.holder(), (DataFolderHolder{holder.processId(), QSysInfo::machineHostName(),
                                              QStringLiteral("/probe/runtime/reopen")}));
  EXPECT_EQ(look(lockFile), named);
}

struct FolderRow {
  const char* name;
  // Makes what lies at the folder's place under `base`; answers the folder to lock.
  std::function<QString(const QString& base)> prepare;
  State expected;
};

void PrintTo(const FolderRow& row, std::ostream* out) {
  *out << row.name;
}

class FolderPlaceTest : public ::testing::TestWithParam<FolderRow> {};

TEST_P(FolderPlaceTest, TakesAFolderOfItsOwnAndBlocksNothingElse) {
  const FolderRow& row = GetParam();
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString folder = row.prepare(base.path());
  const QString target = base.filePath(QStringLiteral("target"));
  const FileLook targetBefore = look(target);

  DataFolderLock lock(folder, kSelf);

  EXPECT_EQ(printed(lock.state()), printed(row.expected)) << lock.failure().toStdString();
  EXPECT_EQ(lock.failure().isEmpty(), row.expected != State::unavailable);
  const QString lockFile = QDir(folder).filePath(DataFolderLock::kFileName);
  if (row.expected == State::taken) {
    // Whatever an earlier holder left, until the socket listens.
    EXPECT_EQ(DataFolderHolder::decode(contentsOf(lockFile)), kSelfUnnamed);
  }
  EXPECT_EQ(lock.nameReopenSocket(kSelf.reopenSocket), row.expected == State::taken);
  if (row.expected == State::taken) {
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(lockFile), 0600u);
    EXPECT_EQ(DataFolderHolder::decode(contentsOf(lockFile)), kSelf);
  }
  // What a link pointed at is not touched.
  EXPECT_EQ(look(target), targetBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FolderPlaceTest,
    ::testing::Values(
        FolderRow{"missing_folder_is_made_private",
                  [](const QString& base) { return base + QStringLiteral("/share/Lumeth"); },
                  State::taken},
        FolderRow{"stale_record_of_a_gone_copy_is_replaced",
                  [](const QString& base) {
                    const QString folder = base + QStringLiteral("/Lumeth");
                    QDir().mkpath(folder);
                    QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    QFile stale(QDir(folder).filePath(DataFolderLock::kFileName));
                    stale.open(QIODevice::WriteOnly);
                    stale.write(DataFolderHolder{99999, QStringLiteral("old-computer"),
                                                 QStringLiteral("/gone/socket/of/a/longer/path")}
                                    .encode());
                    stale.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                    return folder;
                  },
                  State::taken},
        FolderRow{"a_file_where_the_folder_belongs",
                  [](const QString& base) {
                    QFile file(base + QStringLiteral("/target"));
                    file.open(QIODevice::WriteOnly);
                    file.write("not a folder");
                    return file.fileName();
                  },
                  State::unavailable},
        FolderRow{"a_lock_file_that_is_a_link",
                  [](const QString& base) {
                    const QString folder = base + QStringLiteral("/Lumeth");
                    QDir().mkpath(folder);
                    QFile::link(base + QStringLiteral("/target"),
                                QDir(folder).filePath(DataFolderLock::kFileName));
                    return folder;
                  },
                  State::unavailable},
        FolderRow{"no_folder_at_all", [](const QString&) { return QString(); },
                  State::unavailable}),
    [](const auto& info) { return std::string(info.param.name); });

struct RecordRow {
  const char* name;
  QByteArray bytes;
  DataFolderHolder expected;
};

void PrintTo(const RecordRow& row, std::ostream* out) {
  *out << row.name;
}

class HolderRecordTest : public ::testing::TestWithParam<RecordRow> {};

TEST_P(HolderRecordTest, ReadsWhatItCanOfTheRecord) {
  EXPECT_EQ(DataFolderHolder::decode(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, HolderRecordTest,
    ::testing::Values(RecordRow{"its_own_form", kSelf.encode(), kSelf}, RecordRow{"empty", "", {}},
                      RecordRow{"not_json", "pid 12\n", {}},
                      RecordRow{"not_an_object", "[12, \"h\"]", {}},
                      RecordRow{"fields_of_other_types",
                                R"({"pid": "12", "host": 3, "reopen": "/s"})",
                                {0, {}, QStringLiteral("/s")}},
                      RecordRow{"cut_off", kSelf.encode().first(kSelf.encode().size() / 2), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
