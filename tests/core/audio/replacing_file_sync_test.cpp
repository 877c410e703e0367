// What reaches the device when a replacing file (the mixed meeting recording) is committed:
// the file's bytes before it takes the target's name, and the folder's entry after, so that a
// crash leaves the old recording or the whole new one. This program stands in for fsync to see
// which files are flushed; every call is passed on to the system.

#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <mutex>
#include <vector>

#include "core/src/audio/replacing_file.h"
#include "tests/support/qt_printers.h"

namespace {

std::mutex gSyncedLock;
std::vector<QString> gSynced;  // the paths flushed, in order

}  // namespace

extern "C" int fsync(int fd) {
  const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
  {
    const std::lock_guard<std::mutex> lock(gSyncedLock);
    gSynced.push_back(link);
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace orvane {
namespace {

std::vector<QString> takeSynced() {
  const std::lock_guard<std::mutex> lock(gSyncedLock);
  return std::exchange(gSynced, {});
}

TEST(ReplacingFileSync, TheFileReachesTheDeviceBeforeItsNameAndTheFolderAfter) {
  QTemporaryDir dir;
  const QString folder = QFileInfo(dir.path()).canonicalFilePath();
  const QString target = folder + QStringLiteral("/mixed.wav");
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }

  ReplacingFile file(target);
  file.write("new", 3);
  const QString temporary = QFileInfo(file.device().fileName()).canonicalFilePath();
  takeSynced();
  file.commit();

  EXPECT_EQ(takeSynced(), (std::vector<QString>{temporary, folder}));
  QFile replaced(target);
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_EQ(replaced.readAll(), QByteArray("new"));
}

}  // namespace
}  // namespace orvane
