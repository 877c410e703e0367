/*
 * Runs the history controller over a real store in a temporary folder and compares its list in
 * memory with what the next start would read. Inserts, edits and removals are tasks that runTask
 * drives to their end; a task kept in a variable shows what is already visible before it ends. A
 * new record reaches the journal first and the file later, in the background, so checks on the
 * file's own bytes wait for store->drained() first. Change signals are counted in events.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/src/history/history_journal.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/meeting/meeting_recording.h"
#include "core/src/orchestration/default_history_controller.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/stored_history.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using namespace test;

// Every record gets the same creation time, so the order the tests see comes from the inserts and
// not from the dates.
HistoryRecord dictation(const QString& text, const QString& audio = {}) {
  HistoryRecord record;
  record.createdAt = FakeClock::kDefaultStart;
  record.rawTranscript = text;
  record.optimizedText = text;
  record.audioFilePath = audio;
  return record;
}

HistoryRecord meeting(const QString& title, const QString& transcript) {
  HistoryRecord record;
  record.createdAt = FakeClock::kDefaultStart;
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = title;
  record.rawTranscript = transcript;
  return record;
}

// A controller over a real history store in a temporary folder; `events` counts its change
// signals.
class HistoryControllerTest : public ::testing::Test {
 protected:
  // A fatal check needs a function that returns void, so it cannot stand in a constructor. When it
  // fails, the test body is skipped and nothing is written to a folder that is not there.
  void SetUp() override { ASSERT_TRUE(paths.isValid()); }

  // Does not load, so a test can put a file in place first and count the signal of the load
  // itself.
  void build() {
    store = HistoryStore::fromPaths(paths, clock);
    controller = std::make_unique<DefaultHistoryController>(*store, clock);
    QObject::connect(controller.get(), &HistoryController::changed, [this] { ++events; });
  }

  // Built and loaded, as at every start; the count of change signals starts after the load.
  void start() {
    build();
    runTask(controller->load());
    events = 0;
  }

  // What a start would load now.
  QList<HistoryRecord> onDisk() const {
    return test::storedHistory(paths.appDataDir() + QStringLiteral("/history.json"));
  }

  // Replaces history.json alone; a journal beside it stays. The bytes are complete on return
  // because QFile closes the file when it goes out of scope.
  void writeFile(const QByteArray& bytes) {
    QFile file(paths.appDataDir() + QStringLiteral("/history.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  FakeClock clock;
  FakeAppPaths paths;
  // Stands before the controller, which is built on a reference to it, so that at the end of a
  // test the controller is destroyed first.
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<DefaultHistoryController> controller;
  int events = 0;
};

TEST_F(HistoryControllerTest, InsertShowsAtOnceAndSignalsAfterTheWrite) {
  start();
  // The task begins to run when it is called, so the record is in the list although nobody has
  // waited for the write yet.
  auto inserting = controller->insert(dictation(QStringLiteral("one")));
  EXPECT_EQ(controller->records().get().front().rawTranscript, QStringLiteral("one"));
  const HistoryRecord second = runTask(controller->insert(dictation(QStringLiteral("two"))));
  runTask(std::move(inserting));
  EXPECT_EQ(events, 2);
  const QList<HistoryRecord> written = onDisk();
  ASSERT_EQ(written.size(), 2);
  // The newest record is at the front, on disk as in memory.
  EXPECT_EQ(written.front().id, second.id);
  EXPECT_GT(controller->dashboardMetrics()->words, 0);
}

// A new record is stored by its journal entry alone: a long history's whole file is not written
// again after every dictation. A start finds the record and folds it into the file.
TEST_F(HistoryControllerTest, ANewRecordIsSavedWithoutRewritingTheFileAndTheNextStartKeepsIt) {
  const QString path = paths.appDataDir() + QStringLiteral("/history.json");
  const auto fileBytes = [&path] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  writeFile(HistoryStore::encode(
      {dictation(QStringLiteral("old one")), dictation(QStringLiteral("old two"))}));
  start();
  // The load may still be rewriting the file in the background. Bytes taken earlier could change
  // later and make the insert look like the cause.
  runTask(store->drained());
  const QByteArray before = fileBytes();

  const HistoryRecord added = runTask(controller->insert(dictation(QStringLiteral("new"))));
  runTask(store->drained());
  EXPECT_EQ(fileBytes(), before);
  // Unlike fileBytes, onDisk also counts the journal: it finds three records while the file itself
  // still holds two.
  ASSERT_EQ(onDisk().size(), 3);
  EXPECT_EQ(onDisk().front().id, added.id);

  // The controller goes first because it refers to the store.
  controller.reset();
  store.reset();
  start();
  ASSERT_EQ(controller->records().get().size(), 3);
  EXPECT_EQ(controller->records().get().front().id, added.id);
  runTask(store->drained());
  // Decoded from the file alone, so three records here show that the journal entry was folded in
  // and not merely read again.
  const QList<HistoryRecord> file = HistoryStore::decode(fileBytes());
  ASSERT_EQ(file.size(), 3);
  EXPECT_EQ(file.front().id, added.id);
}

// A long history's insert takes the copy of the list made ahead on a worker thread, unless the
// list changed after the copy began: the inserted list is what inserting into the list as it
// is now gives, in memory and on disk, and a list published before is left as it was.
TEST_F(HistoryControllerTest, APreparedInsertGivesTheListAsItIsNow) {
  // The four ways to an insert: the copy is used, it goes stale when finished, it goes stale while
  // being made, or it is given up. All must end in the same list, so the prepared copy changes
  // only the cost of an insert and never its result.
  enum class Meanwhile { nothing, changeAfterTheCopy, changeDuringTheCopy, release };
  for (const Meanwhile meanwhile : {Meanwhile::nothing, Meanwhile::changeAfterTheCopy,
                                    Meanwhile::changeDuringTheCopy, Meanwhile::release}) {
    SCOPED_TRACE(int(meanwhile));
    QList<HistoryRecord> seeded;
    // Exactly the minimum length, so the boundary is covered too: a copy is made at this size and
    // not only above it.
    for (qsizetype i = 0; i < DefaultHistoryController::kPreparedInsertMinimum; ++i)
      seeded.append(dictation(QStringLiteral("record %1").arg(i)));
    // A journal from the pass before must not bring its records into the newly seeded file.
    QFile::remove(HistoryJournal::pathFor(paths.appDataDir() + QStringLiteral("/history.json")));
    writeFile(HistoryStore::encode(seeded));
    start();
    // Holds the list as published now. The insert must build another one, so the size and first id
    // of this one are compared again at the end.
    const SharedList<HistoryRecord> before = controller->records();

    controller->prepareInsert();
    const auto edit = [](const HistoryRecord& record) {
      HistoryRecord edited = record;
      edited.summary = QStringLiteral("edited");
      return edited;
    };
    if (meanwhile == Meanwhile::changeDuringTheCopy) {
      // The edit comes before the wait for the worker, so the copy that arrives shows an older
      // list and must be dropped. The same edit is made to seeded to keep the expectation in step.
      runTask(controller->update(seeded[3].id, edit));
      seeded[3].summary = QStringLiteral("edited");
    }
    runTask(waitUntil([&] { return !controller->isPreparingInsert(); }));
    // In three of the four passes the copy is ready here. The two later changes then discard it
    // again, each in its own pass.
    EXPECT_EQ(controller->insertPrepared(), meanwhile != Meanwhile::changeDuringTheCopy);
    if (meanwhile == Meanwhile::changeAfterTheCopy) {
      runTask(controller->update(seeded[3].id, edit));
      seeded[3].summary = QStringLiteral("edited");
      EXPECT_FALSE(controller->insertPrepared());
    }
    if (meanwhile == Meanwhile::release) {
      controller->releasePreparedInsert();
      EXPECT_FALSE(controller->insertPrepared());
    }

    const HistoryRecord added = runTask(controller->insert(dictation(QStringLiteral("new"))));
    QList<HistoryRecord> expected = seeded;
    expected.prepend(added);
    EXPECT_EQ(controller->records().get(), expected);
    EXPECT_EQ(onDisk(), expected);
    // The insert added a record to the current list only: this one still has the old length and
    // the old first record.
    EXPECT_EQ(before.size(), DefaultHistoryController::kPreparedInsertMinimum);
    EXPECT_EQ(before.get().front().id, seeded.front().id);
    // A copy serves one insert at most; the next needs prepareInsert again.
    EXPECT_FALSE(controller->insertPrepared());
    // Lets background writes end before the store is destroyed, so that none lands in the file the
    // next pass seeds.
    runTask(store->drained());
    controller.reset();
    store.reset();
  }
}

TEST_F(HistoryControllerTest, RemoveClearsSelectionAndLatestResultAndIgnoresUnknownIds) {
  start();
  const HistoryRecord kept = runTask(controller->insert(dictation(QStringLiteral("kept"))));
  const HistoryRecord gone = runTask(controller->insert(dictation(QStringLiteral("gone"))));
  controller->select(gone.id);
  controller->setLatestResult(Shared<SpeechTextEnvelope>(), Shared<HistoryRecord>::of(gone));
  // Taken after the selection and the latest result are set, so only the calls below can move the
  // count.
  const int before = events;
  controller->select(gone.id);  // unchanged: no signal
  EXPECT_EQ(events, before);

  EXPECT_FALSE(runTask(controller->remove(QStringLiteral("nope"))));
  EXPECT_EQ(events, before);

  // The removed record is both selected and the latest result. Both ids must go with it, or they
  // would point to a record that no longer exists.
  EXPECT_TRUE(runTask(controller->remove(gone.id)));
  EXPECT_EQ(controller->selectedId(), std::nullopt);
  EXPECT_EQ(controller->latestResultRecordId(), std::nullopt);
  ASSERT_EQ(onDisk().size(), 1);
  EXPECT_EQ(onDisk().front().id, kept.id);
}

TEST_F(HistoryControllerTest, UserEditsAndClear) {
  start();
  const HistoryRecord record = runTask(controller->insert(dictation(QStringLiteral("hello"))));
  // The text equals what the record shows already, so nothing counts as edited. The next call
  // fails for another reason: no record has that id.
  EXPECT_FALSE(
      runTask(controller->recordUserEdit(std::nullopt, record.id, QStringLiteral("hello"))));
  EXPECT_FALSE(
      runTask(controller->recordUserEdit(std::nullopt, QStringLiteral("x"), QStringLiteral("y"))));
  EXPECT_TRUE(
      runTask(controller->recordUserEdit(std::nullopt, record.id, QStringLiteral("Hello!"))));
  // Read back from disk, so the edit is stored, and displayText prefers it to the optimized text,
  // which is still hello.
  EXPECT_EQ(onDisk().front().displayText(), QStringLiteral("Hello!"));
  runTask(controller->clear());
  EXPECT_TRUE(controller->records().isEmpty());
  EXPECT_TRUE(onDisk().isEmpty());
}

TEST_F(HistoryControllerTest, TitleBackfillCandidates) {
  start();
  // A title made of a speaker label and the first words counts as missing, unlike the real title
  // of the next record.
  HistoryRecord labelled = meeting(QStringLiteral("Speaker 1: hello"), QStringLiteral("we met"));
  HistoryRecord titled = meeting(QStringLiteral("Budget review"), QStringLiteral("we met"));
  // A transcript of only spaces gives nothing to make a title from, so a missing title alone does
  // not make a candidate.
  HistoryRecord blank = meeting(QString(), QStringLiteral("   "));
  HistoryRecord segmented = meeting(QString(), QString());
  // Text in the segments is enough, even with an empty transcript.
  segmented.segments = {
      SpeakerSegment{.speakerId = QStringLiteral("Speaker 1"), .text = QStringLiteral("agenda")}};
  for (const HistoryRecord& r :
       {labelled, titled, blank, segmented, dictation(QStringLiteral("d"))})
    runTask(controller->insert(r));
  QStringList ids;
  for (const HistoryRecord& r : controller->titleBackfillCandidates())
    ids << r.id;
  // Newest first: segmented was inserted after labelled. The dictation is left out because only
  // meetings are candidates.
  EXPECT_EQ(ids, (QStringList{segmented.id, labelled.id}));
}

TEST_F(HistoryControllerTest, LoadRepairsInterruptedMeetingsAndReportsUnreadableFiles) {
  // Its first transcription: a meeting that holds a transcript would keep it, completed.
  HistoryRecord running = meeting(QStringLiteral("Standup"), QString());
  running.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  running.audioFilePath = paths.recordingsDir() + QStringLiteral("/multiSpeaker-1.wav");
  writeFile(HistoryStore::encode({running}));
  build();
  runTask(controller->load());
  EXPECT_FALSE(controller->loadFailed());
  // The load and the repair it makes are announced together, by one signal.
  EXPECT_EQ(events, 1);
  EXPECT_EQ(controller->records().get().front().meetingTranscriptionStatus,
            MeetingTranscriptionStatus::failed);
  EXPECT_EQ(onDisk().front().meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  // No audio file was created at this path: the set is taken from the records and does not depend
  // on the folder.
  EXPECT_EQ(controller->referencedAudioPaths(), QSet<QString>{running.audioFilePath});
  runTask(store->drained());  // the repair is in the file, and its journal entry gone

  writeFile("{not json");
  build();
  runTask(controller->load());
  // Bytes that do not parse are reported through this flag, so that an empty list after a failed
  // load can be told from a history that is really empty.
  EXPECT_TRUE(controller->loadFailed());
  EXPECT_TRUE(controller->records().isEmpty());
}

// A meeting cut short by quitting (or by a capture that would not stop) is kept as a failed
// meeting that can be transcribed again, with the user's default minutes options.
TEST_F(HistoryControllerTest, AnInterruptedMeetingIsSavedAsAFailedMeetingRecord) {
  start();
  MeetingRecording recording;
  recording.path = paths.appDataDir() + QStringLiteral("/recordings/meeting.wav");
  recording.duration = std::chrono::milliseconds(62'500);
  MeetingMinutesGenerationOptions defaults;
  defaults.minutesTemplate = MeetingMinutesTemplate::custom;
  defaults.rawTemplate = QStringLiteral("  Decisions\n");
  runTask(
      controller->insertInterruptedMeeting(Shared<MeetingRecording>::of(recording), clock.now(),
                                           Shared<MeetingMinutesGenerationOptions>::of(defaults)));

  const QList<HistoryRecord> written = onDisk();
  ASSERT_EQ(written.size(), 1);
  const HistoryRecord& record = written.front();
  EXPECT_EQ(record.mode, RecordingMode::multiSpeaker);
  EXPECT_EQ(record.audioFilePath, recording.path);
  // 62'500 ms becomes 62.5 s; the fraction is kept.
  EXPECT_DOUBLE_EQ(record.audioDurationSeconds, 62.5);
  EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(record.meetingTranscriptionError,
            QStringLiteral("meetingTranscriptionInterruptedMessage"));
  // Only the transcription is marked as failed. Minutes that never began carry no failure of their
  // own.
  EXPECT_EQ(record.meetingMinutesStatus, MeetingMinutesStatus::notStarted);
  EXPECT_EQ(record.meetingMinutesTemplate, QStringLiteral("custom"));
  // The spaces before and the line feed after the template text are trimmed when it is stored.
  EXPECT_EQ(record.meetingMinutesCustomTemplate, QStringLiteral("Decisions"));
  EXPECT_EQ(record.createdAt, clock.now());
}

}  // namespace
}  // namespace orvane
