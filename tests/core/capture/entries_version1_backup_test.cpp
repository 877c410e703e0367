// The one-time copy of a version 1 "entries.json" kept before the file is rewritten as version 2:
// written like every application file (whole, private), and only once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/capture/entries_file.h"
#include "tests/core/capture/capture_test_times.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

const QByteArray kVersion1 =
    R"({"version":1,"entries":[{"id":"A1","content":"x","createdAt":"2025-03-05 09:00:00"}]})";

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
  struct stat info = {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

class EntriesVersion1BackupTest : public ::testing::Test {
 protected:
  void load() {
    CaptureEntryController store(dir.path(), clock, scheduler, &reminders, test::shanghai());
    runTask(store.load());
    runTask(store.dispose());
  }
  QString entries() const { return QDir(dir.path()).filePath(QStringLiteral("entries.json")); }
  QString backup() const { return QDir(dir.path()).filePath(entries_file::kVersion1BackupName); }

  QTemporaryDir dir;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler, test::wall(QStringLiteral("2025-03-05 09:00"))};
  test::FakeReminderPort reminders;
};

TEST_F(EntriesVersion1BackupTest, IsAPrivateWholeCopyEvenOfAReadableFile) {
  write(entries(), kVersion1, 0644);

  load();

  EXPECT_EQ(bytesOf(backup()), kVersion1);
  EXPECT_EQ(modeOf(backup()), mode_t(0600));
  // Written through a temporary file that was renamed: nothing else is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList{QStringLiteral("entries.json"), entries_file::kVersion1BackupName}));
}

TEST_F(EntriesVersion1BackupTest, AnExistingBackupIsKept) {
  write(entries(), kVersion1, 0600);
  write(backup(), "earlier", 0600);

  load();

  EXPECT_EQ(bytesOf(backup()), QByteArray("earlier"));
}

}  // namespace
}  // namespace orvane
