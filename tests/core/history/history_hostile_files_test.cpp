// Hand-made entries in the recordings folder behind a history record stored without a
// duration: only a regular file is measured. A named pipe would block the reader until a writer
// came (and the start with it); a path holding U+0000 would name another file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <future>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using test::runTask;

// A reader stuck opening the pipe gets a writer that leaves at once, so it reads the end of
// the stream and the test can finish (and fail) instead of hanging.
void releaseBlockedReader(const QString& fifo) {
  const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0)
    ::close(fd);
}

class HostileRecordingsTest : public ::testing::Test {
 protected:
  HostileRecordingsTest() {
    EXPECT_TRUE(QDir().mkpath(paths.recordingsDir()));
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    EXPECT_TRUE(QDir().mkpath(paths.recordingsDir() + QStringLiteral("/folder.wav")));
    // One second of 16 kHz mono 16-bit PCM.
    test::writeFile(paths.recordingsDir() + QStringLiteral("/take.wav"),
                    buildWavHeader(kRecordingWavFormat, 32000) + QByteArray(32000, '\0'));
  }

  QString fifo() const { return paths.recordingsDir() + QStringLiteral("/pipe.wav"); }

  HistoryRecord recording(const QString& id, const QString& path) const {
    HistoryRecord record = test::dictation(id);
    record.audioFilePath = path;
    return record;
  }

  test::FakeClock clock;
  test::FakeAppPaths paths;
};

TEST_F(HostileRecordingsTest, ALoadMeasuresOnlyRegularFilesAndNeverWaits) {
  const QString take = paths.recordingsDir() + QStringLiteral("/take.wav");
  const QList<HistoryRecord> stored = {
      recording(QStringLiteral("pipe"), fifo()),
      recording(QStringLiteral("folder"), paths.recordingsDir() + QStringLiteral("/folder.wav")),
      recording(QStringLiteral("nul"), take + QChar(u'\0') + QStringLiteral("x.wav")),
      recording(QStringLiteral("take"), take),
  };
  const auto store = HistoryStore::fromPaths(paths, clock);
  test::writeFile(store->historyPath(), HistoryStore::encode(stored));

  std::optional<QList<HistoryRecord>> loaded;
  auto load = [](HistoryStore& store,
                 std::optional<QList<HistoryRecord>>& into) -> QCoro::Task<void> {
    into = co_await store.load();
  };
  QCoro::Task<void> loading = load(*store, loaded);
  runTask(test::waitUntil([&loaded] { return loaded.has_value(); }));
  if (!loaded) {
    releaseBlockedReader(fifo());
    runTask(std::move(loading));
  }

  ASSERT_TRUE(loaded);
  QList<HistoryRecord> expected = stored;
  expected[3].audioDurationSeconds = 1.0;  // the one real recording
  EXPECT_EQ(*loaded, expected);
}

TEST_F(HostileRecordingsTest, TheProbeAnswersNoneForAnythingButARegularFile) {
  const QString take = paths.recordingsDir() + QStringLiteral("/take.wav");
  const struct {
    const char* what;
    QString path;
  } cases[] = {
      {"a named pipe", fifo()},
      {"a folder", paths.recordingsDir() + QStringLiteral("/folder.wav")},
      {"a path holding U+0000", take + QChar(u'\0') + QStringLiteral("x.wav")},
      {"a character device", QStringLiteral("/dev/null")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::future<std::optional<double>> measuring =
        std::async(std::launch::async, [path = c.path] { return audioFileDurationSeconds(path); });
    // A bounded wait on the answer: a reader stuck on the pipe is released and the row fails.
    if (measuring.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the probe is still waiting";
      releaseBlockedReader(c.path);
    }
    EXPECT_EQ(measuring.get(), std::nullopt);
  }
  EXPECT_EQ(audioFileDurationSeconds(take), 1.0);
}

}  // namespace
}  // namespace orvane
