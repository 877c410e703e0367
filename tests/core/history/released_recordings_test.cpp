// The note of recordings the person let go, as one run leaves it to the next.
#include "core/src/history/released_recordings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

class ReleasedRecordingsTest : public ::testing::Test {
 protected:
  QString path() const { return folder.filePath(QStringLiteral("released-recordings.json")); }
  void store(const QByteArray& bytes) const {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QSet<QString> stored() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return ReleasedRecordings::decode(file.readAll());
  }

  QTemporaryDir folder;
};

TEST_F(ReleasedRecordingsTest, WhatOneRunNotesTheNextFinds) {
  {
    ReleasedRecordings released(path());
    runTask(released.load());
    EXPECT_TRUE(runTask(released.add(QStringLiteral("/r/multiSpeaker-2.wav"))));
    EXPECT_TRUE(runTask(released.add(QStringLiteral("/r/singleSpeaker-1.wav"))));
  }
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  ReleasedRecordings next(path());
  runTask(next.load());
  EXPECT_EQ(next.paths(), (QSet<QString>{"/r/multiSpeaker-2.wav", "/r/singleSpeaker-1.wav"}));
  runTask(next.remove({QStringLiteral("/r/multiSpeaker-2.wav")}));
  EXPECT_EQ(stored(), QSet<QString>{"/r/singleSpeaker-1.wav"});
  // Nothing left to remember: no file.
  runTask(next.remove({QStringLiteral("/r/singleSpeaker-1.wav")}));
  EXPECT_FALSE(QFile::exists(path()));
}

// A recording let go early in a run, before the history (and with it this note) was loaded,
// joins what earlier runs noted instead of replacing it.
TEST_F(ReleasedRecordingsTest, ANoteBeforeTheLoadKeepsTheEarlierRunsNotes) {
  store(ReleasedRecordings::encode({QStringLiteral("/r/earlier.wav")}));
  ReleasedRecordings released(path());
  EXPECT_TRUE(runTask(released.add(QStringLiteral("/r/now.wav"))));
  EXPECT_EQ(stored(), (QSet<QString>{"/r/earlier.wav", "/r/now.wav"}));
  runTask(released.load());
  EXPECT_EQ(released.paths(), (QSet<QString>{"/r/earlier.wav", "/r/now.wav"}));
}

TEST_F(ReleasedRecordingsTest, AFileThatCannotBeReadCountsAsEmpty) {
  for (const QByteArray& bytes : {QByteArray("{\"a\": 1}"), QByteArray("[1, 2]"),
                                  QByteArray("[\"/r/a.wav\""), QByteArray()}) {
    SCOPED_TRACE(bytes.toStdString());
    store(bytes);
    ReleasedRecordings released(path());
    runTask(released.load());
    EXPECT_TRUE(released.paths().isEmpty());
    EXPECT_TRUE(runTask(released.add(QStringLiteral("/r/b.wav"))));
    EXPECT_EQ(stored(), QSet<QString>{"/r/b.wav"});
  }
}

}  // namespace
}  // namespace orvane
