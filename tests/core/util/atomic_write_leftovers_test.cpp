// The temporary files that atomic writes of an ended process left, found and removed in a
// fixture folder: only names of the write's own pattern, only plain files, never through a
// link, never those of a process that still runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/util/atomic_file.h"
#include "core/src/util/atomic_write_leftovers.h"

namespace orvane::test {
namespace {

// The id of a process that has ended: a child that exits at once, waited for.
qint64 endedProcessId() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  if (child < 0 || ::waitpid(child, nullptr, 0) != child)
    return 0;
  return child;
}

class AtomicWriteLeftoversTest : public ::testing::Test {
 protected:
  QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
  QString write(const QString& relative, const QByteArray& bytes = "left over") {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(bytes);
    return file;
  }
  QString leftover(const QString& target, qint64 pid) const {
    return target + QStringLiteral(".tmp-") + QString::number(pid) + QStringLiteral("-3-1234567");
  }

  QTemporaryDir dir;
  QTemporaryDir outside;
  const qint64 ended = endedProcessId();
};

TEST(AtomicTempNameTest, OnlyTheWritesOwnPatternNamesAnOwner) {
  const QString made = QFileInfo(atomicTempPathFor(QStringLiteral("/x/history.json"))).fileName();
  EXPECT_EQ(atomicTempNameOwner(made), qint64(::getpid()));
  EXPECT_EQ(atomicTempNameOwner(QStringLiteral("settings.json.tmp-12-0-7")), 12);
  for (const char* other :
       {"settings.json", "settings.json.tmp", "settings.json.tmp-12-0", "settings.json.tmp-a-0-7",
        ".tmp-12-0-7", "settings.json.tmp-12-0-7.bak", "notes.tmp-12-0-7x"})
    EXPECT_EQ(atomicTempNameOwner(QString::fromLatin1(other)), 0) << other;
}

TEST_F(AtomicWriteLeftoversTest, RemovesOnlyPlainLeftoversOfEndedProcesses) {
  ASSERT_GT(ended, 0);
  const QString history = write(QStringLiteral("history.json"));
  const QString historyCopy =
      write(QStringLiteral("history.json.tmp-") + QString::number(ended) + QStringLiteral("-0-42"));
  const QString settingsCopy = write(leftover(QStringLiteral("settings.json"), ended));
  const QString deepCopy = write(leftover(QStringLiteral("recordings/x.wav"), ended));
  const QString tooDeep = write(leftover(QStringLiteral("a/b/c/d/e.json"), ended));
  // A write of this process may be under way.
  const QString ours = write(leftover(QStringLiteral("agent-answers.json"), ::getpid()));
  // Not the pattern.
  const QString notes = write(QStringLiteral("notes.tmp-1-2-3x"));
  // A link named like a leftover, pointing outside: neither it nor its target is touched.
  const QString target = QDir(outside.path()).filePath(QStringLiteral("precious.txt"));
  QFile precious(target);
  ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
  precious.write("keep");
  precious.close();
  const QString link = path(leftover(QStringLiteral("vocabulary.json"), ended));
  ASSERT_TRUE(QFile::link(target, link));
  // A link to a folder holding leftovers: never followed.
  const QString elsewhere =
      QDir(outside.path()).filePath(leftover(QStringLiteral("scenes.json"), ended));
  QFile(elsewhere).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("linked"))));

  const AtomicWriteLeftovers outcome = removeAtomicWriteLeftovers(dir.path(), 3);

  QStringList removed = outcome.removed;
  removed.sort();
  QStringList expected{historyCopy, settingsCopy, deepCopy};
  expected.sort();
  EXPECT_EQ(removed, expected);
  EXPECT_TRUE(outcome.failed.isEmpty());
  for (const QString& kept : {history, tooDeep, ours, notes, target, elsewhere})
    EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(AtomicWriteLeftoversTest, ForOneFileTakesOnlyThatFilesLeftovers) {
  ASSERT_GT(ended, 0);
  const QString preferences = write(QStringLiteral("com.example.app.json"));
  const QString own = write(leftover(QStringLiteral("com.example.app.json"), ended));
  // Another program's leftover in the same shared folder.
  const QString foreign = write(leftover(QStringLiteral("other.json"), ended));

  const AtomicWriteLeftovers outcome = removeAtomicWriteLeftoversOf(preferences);

  EXPECT_EQ(outcome.removed, QStringList{own});
  EXPECT_TRUE(QFile::exists(preferences));
  EXPECT_TRUE(QFile::exists(foreign));
}

}  // namespace
}  // namespace orvane::test
