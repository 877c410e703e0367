/*
 * Checks that a file is replaced as a whole or not at all. The new bytes are staged in a temporary
 * file beside the target, an optional callback may still call the write off, and a rename then
 * puts the staged file in place. The tests make each of these steps fail in turn and look at the
 * folder afterwards: the old contents must be intact and no temporary file may remain. Each
 * fixture test works in a temporary folder of its own and runs the coroutine through runTask.
 */
#include "core/src/util/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <stdexcept>

#include "core/src/util/file_io_exception.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// A failed stat is recorded without ending the test, and the zeroed struct then gives mode 0. Only
// the nine permission bits are kept, so the result compares directly with values such as 0600.
int modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return int(info.st_mode & 0777);
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// calling test. The bytes are flushed when the QFile is destroyed at the end.
void writePlain(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList entriesOf(const QString& folder) {
  // Hidden entries are listed as well, so a staged file whose name began with a dot would not
  // escape the checks.
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class AtomicFile : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(AtomicFile, CreatesMissingFoldersAndPrivateFile) {
  const QString target = path("a/b/settings.json");
  test::runTask(atomicWriteString(target, QStringLiteral("h\u00e9")));

  EXPECT_EQ(readAll(target), QByteArray("h\xc3\xa9"));  // UTF-8, no byte-order mark
  EXPECT_EQ(modeOf(target), 0600);
  // Both folders were missing, so the private mode must be given to each level created, not just
  // the last.
  EXPECT_EQ(modeOf(path("a")), 0700);
  EXPECT_EQ(modeOf(path("a/b")), 0700);
  EXPECT_EQ(entriesOf(path("a/b")), QStringList{"settings.json"});
}

TEST_F(AtomicFile, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  const QString target = path("data.json");
  writePlain(target, "old contents");
  test::runTask(atomicWriteBytes(target, "new"));
  EXPECT_EQ(readAll(target), QByteArray("new"));
  EXPECT_EQ(entriesOf(dir_.path()), QStringList{"data.json"});
}

// More pieces than one write call takes, empty ones among them: the file holds them in order.
TEST_F(AtomicFile, WritesPiecesInOrderAsOneFile) {
  const QString target = path("pieces.json");
  writePlain(target, "old contents");
  // Each non-empty piece starts with its own index, so a lost or swapped piece shows in the
  // result. Piece 7 is empty, piece 8 is "8" and eight x's, and piece 50 is just "50" because 50 %
  // 50 is 0.
  QList<QByteArray> pieces;
  for (int i = 0; i < 3000; ++i)
    pieces << (i % 7 == 0 ? QByteArray() : QByteArray::number(i) + QByteArray(i % 50, 'x'));
  test::runTask(atomicWritePieces(target, pieces));
  EXPECT_EQ(readAll(target), pieces.join());
  EXPECT_EQ(entriesOf(dir_.path()), QStringList{"pieces.json"});
}

TEST_F(AtomicFile, CallbackRunsOnTheCallingThreadRightBeforeTheRename) {
  const QString target = path("data.json");
  writePlain(target, "old");
  bool called = false;
  test::runTask(atomicWriteBytes(target, "new", [&] {
    called = true;
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    // The target still has its old contents here, so a callback that throws at this point leaves
    // nothing to undo but the staged file.
    EXPECT_EQ(readAll(target), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir_.path()).size(), 2);  // the target and the staged file
  }));
  EXPECT_TRUE(called);
  EXPECT_EQ(readAll(target), QByteArray("new"));
}

TEST_F(AtomicFile, ThrowingCallbackAbandonsTheWrite) {
  const QString target = path("data.json");
  writePlain(target, "old");
  try {
    test::runTask(atomicWriteBytes(target, "new", [] { throw std::runtime_error("stale"); }));
    FAIL() << "expected the callback's error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "stale");  // rethrown unchanged
  }
  EXPECT_EQ(readAll(target), QByteArray("old"));
  EXPECT_EQ(entriesOf(dir_.path()), QStringList{"data.json"});
}

TEST_F(AtomicFile, FailedRenameRemovesTheTemporaryFile) {
  // A folder in the target's place: the rename fails after the bytes were staged.
  const QString target = path("data.json");
  // The inner folder also shows later that the failed write left the target's contents alone.
  ASSERT_TRUE(QDir(dir_.path()).mkpath("data.json/inside"));
  try {
    test::runTask(atomicWriteBytes(target, "new"));
    FAIL() << "expected a FileIoException";
  } catch (const FileIoException& error) {
    EXPECT_EQ(error.errorNumber(), EISDIR);
    // The message has to name the file the caller asked for, not only the temporary one.
    EXPECT_TRUE(error.message().contains(target)) << error.message().toStdString();
  }
  EXPECT_EQ(entriesOf(dir_.path()), QStringList{"data.json"});
  EXPECT_EQ(entriesOf(target), QStringList{"inside"});
}

TEST_F(AtomicFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const QString target = path("data.json");
  writePlain(target, "old");
  // Limit the size of any file this process writes: the staged write fails with EFBIG.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write call returns EFBIG instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit goes down, so the process may raise it again without special rights. The
  // 4096 bytes below exceed 16, while the three bytes of the old file were written earlier.
  limited.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // Stays 0 if no FileIoException arrives, which the check against EFBIG then reports. The checks
  // wait until the limit and the signal handler are back as they were.
  int errorNumber = 0;
  try {
    test::runTask(atomicWriteBytes(target, QByteArray(4096, 'x')));
  } catch (const FileIoException& error) {
    errorNumber = error.errorNumber();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(errorNumber, EFBIG);
  EXPECT_EQ(readAll(target), QByteArray("old"));
  EXPECT_EQ(entriesOf(dir_.path()), QStringList{"data.json"});
}

TEST_F(AtomicFile, UncreatableFolderFailsBeforeAnythingIsWritten) {
  // A plain file stands where the path needs a folder, so creating the folders fails with ENOTDIR.
  writePlain(path("blocker"), "a file, not a folder");
  try {
    test::runTask(atomicWriteBytes(path("blocker/sub/data.json"), "new"));
    FAIL() << "expected a FileIoException";
  } catch (const FileIoException& error) {
    EXPECT_EQ(error.errorNumber(), ENOTDIR);
  }
  EXPECT_EQ(readAll(path("blocker")), QByteArray("a file, not a folder"));
}

TEST(AtomicTempPath, NamesLieBesideTheTargetAndNeverRepeat) {
  const QString target = QStringLiteral("/data/history.json");
  const QString prefix =
      target + ".tmp-" + QString::number(QCoreApplication::applicationPid()) + "-";
  const QString first = atomicTempPathFor(target);
  // Nothing may ask for another temporary path between these two calls, because the counters are
  // expected to differ by exactly one.
  const QString second = atomicTempPathFor(target);
  ASSERT_TRUE(first.startsWith(prefix)) << first.toStdString();
  ASSERT_TRUE(second.startsWith(prefix)) << second.toStdString();
  // What follows the prefix is the counter and the random part: "3-1234567" splits into "3" and
  // "1234567".
  const QStringList a = first.mid(prefix.size()).split('-');
  const QStringList b = second.mid(prefix.size()).split('-');
  ASSERT_EQ(a.size(), 2);
  ASSERT_EQ(b.size(), 2);
  // The counter alone keeps them apart, whatever the random parts are.
  EXPECT_EQ(b[0].toULongLong(), a[0].toULongLong() + 1);
  bool ok = false;
  // toUInt clears ok for text that is not a number and for values above 4294967295.
  a[1].toUInt(&ok);
  EXPECT_TRUE(ok) << "random part is a 32-bit number";
}

}  // namespace
}  // namespace orvane
