/*
 * Exercises the two file-backed diagnostics stores, one for voice input runs and one for meeting
 * transcriptions, against real files under a fake app-data folder. A typical test appends records
 * as tasks, then checks what load gives back or what bytes the file holds. Appends to one store
 * take effect in the order they were made, so waiting for the last one is enough to see the
 * earlier ones too. Failures do not surface as exceptions here: they show in the captured log and
 * in what the next load returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/src/diagnostics/meeting_transcription_diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"
#include "core/src/history/pretty_sorted_json.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The base is 2025-01-01T00:00:00Z, so at(6) equals the stored text "2025-01-01T00:00:06Z". The
// literal times in the JSON below rely on this.
Instant at(qint64 seconds) {
  return Instant(std::chrono::seconds(1735689600 + seconds));
}

// The raw text length repeats the second, so a test can tell which run it got back from that one
// number: run(2) has length 2.
VoiceInputRunDiagnostics run(qint64 second) {
  VoiceInputRunDiagnostics diagnostics;
  diagnostics.createdAt = at(second);
  diagnostics.succeeded = true;
  diagnostics.asrProvider = QStringLiteral("cloud");
  diagnostics.audioDuration = 12.0;
  diagnostics.rawTextLength = second;
  diagnostics.totalBeforePaste = 0.5;
  return diagnostics;
}

// A file that cannot be opened gives empty bytes, just like an empty file. Pair a check that
// something is absent with one that something is present, or a missing file would pass it.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT needs a function that returns void, and it leaves only this helper: the calling test is
// marked failed but runs on. The file is closed on return, so a store that reads it next sees all
// the bytes.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Members are built in the order declared, so the paths and the clock must stay above the stores
// made from them. They are also destroyed after the stores.
class DiagnosticsStoreTest : public ::testing::Test {
 protected:
  test::FakeAppPaths paths;
  test::FakeClock clock;
  std::unique_ptr<VoiceInputRunDiagnosticsStore> runs =
      VoiceInputRunDiagnosticsStore::fromPaths(paths, clock);
  std::unique_ptr<MeetingTranscriptionDiagnosticsStore> meetings =
      MeetingTranscriptionDiagnosticsStore::fromPaths(paths, clock);
};

TEST_F(DiagnosticsStoreTest, RunsRoundTripNewestFirstInTheDeterministicForm) {
  EXPECT_EQ(runs->path(), QDir(paths.appDataDir()).filePath("voice-input-diagnostics.json"));
  EXPECT_TRUE(runs->load().isEmpty());

  VoiceInputRunDiagnostics first = run(1);
  first.createdAt += 400ms;  // kept in whole seconds
  VoiceInputRunDiagnostics second = run(2);
  second.succeeded = false;
  second.errorMessage = QStringLiteral("noSpeechDetected");
  second.totalBeforePaste.reset();
  second.polishLevel = QStringLiteral("light");
  test::runTask(runs->append(first));
  test::runTask(runs->append(second));

  // The 400 ms added above are gone after the round trip, so the expected record goes back to the
  // whole second.
  first.createdAt = at(1);
  EXPECT_EQ(runs->load(), (QList<VoiceInputRunDiagnostics>{second, first}));
  const QByteArray text = readFile(runs->path());
  EXPECT_TRUE(text.contains("\"audioDuration\" : 12,")) << text.toStdString();
  // The second run has no totalBeforePaste; an unset value must not appear in the file as null.
  EXPECT_FALSE(text.contains("totalBeforePaste\" : null"));
  // Keys are sorted. The unset asrCall would come before asrProvider, so giving run() a value for
  // it would change this opening.
  EXPECT_TRUE(text.startsWith("[\n  {\n    \"asrProvider\" : \"cloud\","));
}

TEST_F(DiagnosticsStoreTest, StoresKeepTheirNewestRecordsUpToTheLimit) {
  // These 101 runs and the one appended after the meetings make 102. With a limit of 100, runs 0
  // and 1 fall out, which leaves 101 at the front and 2 at the back. The tasks are not waited for
  // here; the last append comes after them.
  for (int i = 0; i < 101; ++i)
    (void)runs->append(run(i));
  MeetingTranscriptionDiagnostics meeting;
  for (int i = 0; i < 51; ++i) {
    meeting.id = newUuid();
    meeting.timestamp = at(i);
    // Odd records carry a status and even ones none, so both forms are stored. Record 50, compared
    // in full below, is one without.
    meeting.httpStatus = i % 2 ? std::optional<qint64>(502) : std::nullopt;
    meeting.fallbackReason = QStringLiteral("stream_failed");
    if (i == 50)
      test::runTask(meetings->append(meeting));
    else
      (void)meetings->append(meeting);
  }
  test::runTask(runs->append(run(101)));

  const auto storedRuns = runs->load();
  ASSERT_EQ(storedRuns.size(), 100);
  EXPECT_EQ(storedRuns.front().rawTextLength, 101);
  EXPECT_EQ(storedRuns.back().rawTextLength, 2);
  const auto storedMeetings = meetings->load();
  ASSERT_EQ(storedMeetings.size(), 50);
  EXPECT_EQ(storedMeetings.front().timestamp, at(50));
  // The variable still holds what the last pass of the loop gave it, so this compares each field
  // of the newest record, its id included.
  EXPECT_EQ(storedMeetings.front(), meeting);
  EXPECT_EQ(storedMeetings.back().timestamp, at(1));
}

TEST_F(DiagnosticsStoreTest, ReadsStoredValuesLeniently) {
  // A value of the wrong type costs only its own field, which falls back to its default: "yes" is
  // no boolean and gives false, 7.5 is no whole number and gives 0, while 7.0 is accepted as 7.
  // The id is expected in upper case.
  writeFile(runs->path(), R"([
    {"createdAt": "2025-01-01T00:00:05Z", "id": "0a1b2c3d-0000-4000-8000-00000000abcd",
     "succeeded": "yes", "audioDuration": 3, "rawTextLength": 7.0, "optimizedTextLength": 7.5,
     "asrCall": 1, "fallbackReason": 4},
    {"createdAt": "2025-01-01T08:00:06+08:00", "id": 12}
  ])");
  const auto stored = runs->load();
  ASSERT_EQ(stored.size(), 2);
  EXPECT_EQ(stored[0].id, QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD"));
  EXPECT_FALSE(stored[0].succeeded);
  EXPECT_EQ(stored[0].audioDuration, 3.0);
  EXPECT_EQ(stored[0].rawTextLength, 7);
  EXPECT_EQ(stored[0].optimizedTextLength, 0);
  EXPECT_EQ(stored[0].asrCall, 1.0);
  EXPECT_EQ(stored[0].fallbackReason, std::nullopt);
  // 08:00:06 at offset +08:00 is 00:00:06 in UTC.
  EXPECT_EQ(stored[1].createdAt, at(6));
  // The number 12 is no usable id, yet the record is kept and has one of UUID length: 32 hex
  // digits and 4 hyphens.
  EXPECT_EQ(stored[1].id.size(), 36);
}

// One bad element used to empty the list and the next append erased the file; now the bad
// element alone is skipped and logged.
TEST_F(DiagnosticsStoreTest, AnUnreadableRecordDoesNotEraseTheOthers) {
  test::runTask(runs->append(run(1)));
  test::runTask(runs->append(run(2)));
  const QByteArray good = readFile(runs->path());
  QByteArray edited = good;
  // Puts two bad elements ahead of the good ones: an object without createdAt at index 0 and a
  // bare number at index 1. Each accounts for one of the two log records expected below.
  edited.replace("[\n", "[\n  {\"id\": \"no time\"},\n  7,\n");
  writeFile(runs->path(), edited);

  test::CapturedLog log;
  EXPECT_EQ(runs->load().size(), 2);
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].loggerName, QStringLiteral("orvane.diagnostics"));
  EXPECT_TRUE(log.records[0].message.startsWith(
      QStringLiteral("voice-input diagnostics load failed: skipped unreadable entry 0: ")))
      << log.records[0].message.toStdString();
  EXPECT_TRUE(log.records[0].message.contains(QStringLiteral("\"createdAt\"")));

  // The append has to carry over the two readable runs from the edited file, giving 3, 2, 1 from
  // newest to oldest.
  test::runTask(runs->append(run(3)));
  const auto stored = runs->load();
  ASSERT_EQ(stored.size(), 3);
  EXPECT_EQ(stored[0].rawTextLength, 3);
  EXPECT_EQ(stored[2].rawTextLength, 1);
}

TEST_F(DiagnosticsStoreTest, AnUnreadableFileIsCopiedAsideBeforeItIsReplaced) {
  // This is valid JSON of the wrong shape, so no single element can be skipped: the file as a
  // whole counts as unreadable.
  writeFile(meetings->path(), "{\"not\": \"an array\"}");
  test::CapturedLog log;
  EXPECT_TRUE(meetings->load().isEmpty());
  MeetingTranscriptionDiagnostics meeting;
  meeting.timestamp = at(9);
  test::runTask(meetings->append(meeting));

  EXPECT_EQ(meetings->load(), QList<MeetingTranscriptionDiagnostics>{meeting});
  const QStringList aside =
      QDir(paths.appDataDir())
          .entryList({QStringLiteral("meeting-transcription-diagnostics.json.unreadable-*")});
  // One copy, not two, is expected after both a load and an append, and it must hold the original
  // bytes.
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readFile(QDir(paths.appDataDir()).filePath(aside.front())),
            QByteArray("{\"not\": \"an array\"}"));
  EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("meeting diagnostics load failed: ")));
}

TEST_F(DiagnosticsStoreTest, AFailedAppendIsLoggedAndTheChainGoesOn) {
  // A folder where the file should be: the write fails.
  ASSERT_TRUE(QDir().mkpath(runs->path()));
  test::CapturedLog log;
  test::runTask(runs->append(run(1)));
  ASSERT_FALSE(log.records.empty());
  EXPECT_EQ(log.records.back().level, LogLevel::severe);
  EXPECT_TRUE(log.records.back().message.startsWith(
      QStringLiteral("voice-input diagnostics append failed: ")));
  // With the folder gone the path can be written again. Only run 2 is expected afterwards, since
  // the failed append of run 1 is not made up for later.
  ASSERT_TRUE(QDir(runs->path()).removeRecursively());
  test::runTask(runs->append(run(2)));
  EXPECT_EQ(runs->load().size(), 1);
}

}  // namespace
}  // namespace orvane
