// The history file on a real file system: saving and loading, measured durations, the repair
// of interrupted meetings and the deletion of recordings.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/src/history/history_store.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/wav_format.h"
#include "tests/core/history/history_files.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

// Each test gets its own temporary root. The data folder and the recordings folder lie apart below
// it and do not exist at first, so a file placed directly in the root is outside the recordings
// folder.
class HistoryStoreTest : public ::testing::Test {
 protected:
  QString dataDir() const { return root_.filePath(QStringLiteral("OrvaneLab")); }
  QString recordingsDir() const { return root_.filePath(QStringLiteral("Orvane/Recordings")); }
  QString historyPath() const { return dataDir() + QStringLiteral("/history.json"); }

  // The store is returned as a temporary and so is built directly in the caller's variable,
  // without a move. Tests that expect a measured duration pass their own probe.
  HistoryStore makeStore(HistoryStore::DurationProbe probe = {}) {
    return HistoryStore(historyPath(), recordingsDir(), clock_, std::move(probe));
  }

  QTemporaryDir root_;
  test::FakeClock clock_;
};

// A missing file is an empty history, not an error, and loading alone must not create the data
// folder.
TEST_F(HistoryStoreTest, LoadsNothingWhenThereIsNoFile) {
  HistoryStore store = makeStore();
  EXPECT_TRUE(runTask(store.load()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dataDir()));
}

TEST_F(HistoryStoreTest, SavesPrivatelyAndLoadsTheSameRecords) {
  const QList<HistoryRecord> records = {test::meeting(), test::dictation()};
  HistoryStore store = makeStore();
  EXPECT_TRUE(runTask(store.load()).isEmpty());
  EXPECT_TRUE(runTask(store.save(records)));
  EXPECT_TRUE(store.lastWriteSucceeded());

  // The file holds exactly the encoder's bytes, which lets the other tests compare against
  // encode() instead of spelling out JSON.
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(records));
  EXPECT_FALSE(test::readFile(historyPath()).endsWith('\n'));
  // Only the owner may read the file or enter its folder, as the records hold what the user said.
  // The save has to set both modes, since the folder did not exist before it.
  EXPECT_EQ(test::modeOf(historyPath()), 0600);
  EXPECT_EQ(test::modeOf(dataDir()), 0700);
  // No temporary or backup file may stay beside the history after a save.
  EXPECT_EQ(test::namesIn(dataDir()), QStringList{QStringLiteral("history.json")});

  // A second store has nothing in memory, so equal records here prove that the file itself carries
  // every field that is compared.
  HistoryStore reopened = makeStore();
  EXPECT_EQ(runTask(reopened.load()), records);
}

TEST_F(HistoryStoreTest, WritesInTheOrderTheChangesWereMade) {
  HistoryStore store = makeStore();
  runTask(store.load());
  const QList<HistoryRecord> first = {test::dictation()};
  const QList<HistoryRecord> second = {test::meeting(), test::dictation()};
  // Three writes are started without waiting for any of them. If they ran out of order, the file
  // could end with one of the earlier lists instead of the empty one.
  auto firstSave = store.save(first);
  auto flush = store.flush(second);
  auto emptied = store.save({});
  runTask(store.drained());
  EXPECT_TRUE(runTask(std::move(firstSave)));
  runTask(std::move(flush));
  EXPECT_TRUE(runTask(std::move(emptied)));
  // Saving an empty list writes an empty array; it does not remove the file.
  EXPECT_EQ(test::readFile(historyPath()), QByteArray("[]"));
}

// Each rewrite after the first writes most records from bytes kept since: the file must stay
// what the whole-list encoder makes of each list, whatever changed, including a record that
// keeps its id but not its content, and records loaded from the file.
TEST_F(HistoryStoreTest, EveryRewriteHoldsTheWholeListsEncoding) {
  const HistoryRecord a = test::dictation(QStringLiteral("0A000000-0000-4000-8000-00000000000A"));
  const HistoryRecord b = test::meeting(QStringLiteral("0B000000-0000-4000-8000-00000000000B"));
  const HistoryRecord c = test::dictation(QStringLiteral("0C000000-0000-4000-8000-00000000000C"));
  // bEdited and cUploaded keep the ids of b and c. Bytes looked up by id alone would be outdated
  // for them. The line break and the quotes in the summary also need escaping in the file.
  HistoryRecord bEdited = b;
  bEdited.summary = QStringLiteral("Budget approved\nnext: \"review\"");
  HistoryRecord cUploaded = c;
  cUploaded.upload.state = ContentUploadState::uploaded;
  cUploaded.upload.serverItemID = QStringLiteral("item-7");
  // Each step is a change against the step before it, so the order matters: inserting in front,
  // removing and reordering all move records to other offsets while their content stays the same.
  const struct {
    const char* change;
    QList<HistoryRecord> records;
  } steps[] = {
      {"first write", {a, b}},
      {"a record in front", {c, a, b}},
      {"the same list again", {c, a, b}},
      {"a text changed", {c, a, bEdited}},
      {"the upload progressed", {cUploaded, a, bEdited}},
      {"one removed", {cUploaded, bEdited}},
      {"the order changed", {bEdited, cUploaded}},
      {"emptied", {}},
      {"filled again", {a}},
  };
  // One store serves all the steps. A new one for each step would have no bytes kept from the
  // write before, and the reuse would go untested.
  HistoryStore store = makeStore();
  runTask(store.load());
  for (const auto& step : steps) {
    EXPECT_TRUE(runTask(store.save(step.records))) << step.change;
    EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(step.records)) << step.change;
  }
  // The last step left only a in the file. This store knows a from loading it, not from writing
  // it, and must still notice that its text changed before the next save.
  HistoryStore reopened = makeStore();
  EXPECT_EQ(runTask(reopened.load()), QList<HistoryRecord>{a});
  HistoryRecord aEdited = a;
  aEdited.optimizedText = QStringLiteral("Changed after the load.");
  EXPECT_TRUE(runTask(reopened.save({c, aEdited})));
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({c, aEdited}));
}

// The bytes of unchanged records are copied from the file the store wrote last: a file changed
// in place since must not be copied from, one replaced by another writer does not matter (the
// store's copy is still open); either way the next write holds exactly the new list.
TEST_F(HistoryStoreTest, ARewriteAfterAnotherWriterStillHoldsTheWholeList) {
  const HistoryRecord a = test::dictation(QStringLiteral("0A000000-0000-4000-8000-00000000000A"));
  const HistoryRecord b = test::meeting(QStringLiteral("0B000000-0000-4000-8000-00000000000B"));
  const HistoryRecord c = test::dictation(QStringLiteral("0C000000-0000-4000-8000-00000000000C"));
  const struct {
    const char* writer;
    std::function<void(const QString&)> change;
  } writers[] = {
      {"changed in place, same size",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         const QByteArray bytes = file.readAll();
         // Reading to the end moved the position there; without going back, the new bytes would be
         // appended and the size would change.
         file.seek(0);
         // Both words have five letters, so the file keeps its length and a comparison of sizes
         // alone would not reveal the change.
         file.write(QByteArray(bytes).replace("hello", "HELLO"));
       }},
      {"cut short in place",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         // Ten bytes are less than the first record, so the offsets remembered for a and b now
         // point past the end.
         file.resize(10);
       }},
      {"replaced by a rename",
       [](const QString& path) {
         test::writeFile(path + QStringLiteral(".other"), "[]");
         // QFile::rename does not overwrite an existing file, so the old one has to go first. The
         // path then names a different file, while the one the store holds open keeps its content.
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::rename(path + QStringLiteral(".other"), path));
       }},
  };
  for (const auto& writer : writers) {
    HistoryStore store = makeStore();
    runTask(store.load());
    // This write gives the new store a file of its own to copy from. Without it, the change made
    // next would have nothing to disturb.
    ASSERT_TRUE(runTask(store.save({a, b})));
    writer.change(historyPath());
    // a and b are unchanged and could be copied from the earlier file; c in front is new and has
    // to be encoded.
    EXPECT_TRUE(runTask(store.save({c, a, b}))) << writer.writer;
    EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode({c, a, b})) << writer.writer;
  }
}

TEST_F(HistoryStoreTest, ReportsAFailedWrite) {
  HistoryStore store = makeStore();
  runTask(store.load());
  // Writing a file below history.json turns that path into a folder that is not empty, so no file
  // can take its place. It is made after the load, which therefore still finds no history.
  test::writeFile(dataDir() + QStringLiteral("/history.json/occupied"),
                  "x");  // a folder in the way
  // The capture starts after the load, so the single record expected below comes from the failed
  // save.
  test::CapturedLog log;
  EXPECT_FALSE(runTask(store.save({test::dictation()})));
  EXPECT_FALSE(store.lastWriteSucceeded());
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].level, LogLevel::severe);
  EXPECT_TRUE(log.records[0].message.startsWith(QStringLiteral("history save failed: ")));
  // The two ways to write differ on failure: save() logs it and returns false, flush() throws to
  // its caller.
  EXPECT_THROW(runTask(store.flush({})), FileIoException);
}

TEST_F(HistoryStoreTest, MeasuresRecordingsStoredWithoutADuration) {
  const QString inside = recordingsDir() + QStringLiteral("/a.wav");
  const QString outside = root_.filePath(QStringLiteral("elsewhere.wav"));
  test::writeFile(inside, "RIFF");
  test::writeFile(outside, "RIFF");
  // One link lies inside the folder and leads out, the other lies outside and leads in. Where the
  // file really is decides, not where the link is.
  QFile::link(outside, recordingsDir() + QStringLiteral("/leads-out.wav"));
  QFile::link(inside, root_.filePath(QStringLiteral("leads-in.wav")));

  // A length of 0 stands for unknown, so a record made without seconds is a candidate for
  // measuring.
  const auto recording = [](QString id, QString path, double seconds = 0) {
    HistoryRecord record = test::dictation(std::move(id));
    record.audioFilePath = std::move(path);
    record.audioDurationSeconds = seconds;
    return record;
  };
  const QList<HistoryRecord> stored = {
      recording(QStringLiteral("inside"), inside),
      recording(QStringLiteral("outside"), outside),
      recording(QStringLiteral("gone"), recordingsDir() + QStringLiteral("/gone.wav")),
      recording(QStringLiteral("known"), inside, 3),
      recording(QStringLiteral("leads-out"), recordingsDir() + QStringLiteral("/leads-out.wav")),
      recording(QStringLiteral("leads-in"), root_.filePath(QStringLiteral("leads-in.wav"))),
      recording(QStringLiteral("folder"), recordingsDir()),
      recording(QStringLiteral("none"), QString()),
  };
  test::writeFile(historyPath(), HistoryStore::encode(stored));

  QStringList probed;
  // The probe notes the names it is asked about, which shows which files were opened for measuring
  // and not just which lengths came back.
  HistoryStore store = makeStore([&probed](const QString& path) -> std::optional<double> {
    probed << QFileInfo(path).fileName();
    return 12.5;
  });
  const QList<HistoryRecord> loaded = runTask(store.load());
  ASSERT_EQ(loaded.size(), stored.size());
  QList<double> durations;
  for (const HistoryRecord& record : loaded)
    durations << record.audioDurationSeconds;
  // In the order of the stored list, only "inside" and "leads-in" get 12.5. "known" keeps its 3,
  // and the file outside, the missing file, the link leading out, the folder and the empty path
  // stay at 0.
  EXPECT_EQ(durations, (QList<double>{12.5, 0, 0, 3, 0, 12.5, 0, 0}));
  // The link that leads in is probed under its resolved name, a.wav, and the two records that
  // share the recording are measured one by one.
  EXPECT_EQ(probed, (QStringList{QStringLiteral("a.wav"), QStringLiteral("a.wav")}));
  // Held in memory only, until the next write.
  EXPECT_EQ(test::readFile(historyPath()), HistoryStore::encode(stored));
}

// A probe without an answer leaves the length at 0, and the record is still loaded with its other
// fields as they were.
TEST_F(HistoryStoreTest, KeepsTheDurationUnknownWhenTheProbeKnowsNone) {
  const QString inside = recordingsDir() + QStringLiteral("/a.wav");
  test::writeFile(inside, "not audio");
  HistoryRecord record = test::dictation();
  record.audioFilePath = inside;
  test::writeFile(historyPath(), HistoryStore::encode({record}));
  HistoryStore store = makeStore([](const QString&) { return std::optional<double>(); });
  EXPECT_EQ(runTask(store.load()), QList<HistoryRecord>{record});
}

TEST_F(HistoryStoreTest, RepairsMeetingsThatAnEndedProcessLeftRunning) {
  HistoryRecord both = test::meeting(QStringLiteral("both"));
  both.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  both.meetingMinutesStatus = MeetingMinutesStatus::generating;
  HistoryRecord minutesOnly = test::meeting(QStringLiteral("minutes"));
  minutesOnly.meetingMinutesStatus = MeetingMinutesStatus::generating;
  // A failed dictation that a quit interrupted while it was transcribed again.
  HistoryRecord dictation = test::dictation();
  dictation.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  dictation.meetingMinutesStatus = MeetingMinutesStatus::generating;  // no minutes: not a meeting
  HistoryRecord done = test::meeting(QStringLiteral("done"));

  // The repair works on a plain list and touches no file. It keeps the order of the records, and
  // one changed record is enough to set the flag.
  const HistoryRecoveryOutcome outcome =
      recoverInterruptedWork({both, dictation, minutesOnly, done});
  EXPECT_TRUE(outcome.changed);
  HistoryRecord bothRepaired = both;
  // It holds a transcript: an interrupted second transcription leaves it as it was.
  bothRepaired.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
  bothRepaired.meetingTranscriptionError = QStringLiteral("meetingTranscriptionInterruptedMessage");
  bothRepaired.meetingMinutesStatus = MeetingMinutesStatus::failed;
  bothRepaired.meetingMinutesError = QStringLiteral("meetingMinutesInterruptedMessage");
  HistoryRecord minutesRepaired = minutesOnly;
  minutesRepaired.meetingMinutesStatus = MeetingMinutesStatus::failed;
  minutesRepaired.meetingMinutesError = QStringLiteral("meetingMinutesInterruptedMessage");
  HistoryRecord dictationRepaired = dictation;
  // The dictation holds text too, yet its transcription becomes failed: returning to completed is
  // for meetings. Its minutes status stays at generating.
  dictationRepaired.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  dictationRepaired.meetingTranscriptionError =
      QStringLiteral("meetingTranscriptionInterruptedMessage");
  EXPECT_EQ(outcome.records,
            (QList<HistoryRecord>{bothRepaired, dictationRepaired, minutesRepaired, done}));

  // Repairing the repaired records again changes nothing, so a second start does not report a
  // change that would need saving.
  EXPECT_EQ(recoverInterruptedWork({dictationRepaired, done}),
            (HistoryRecoveryOutcome{{dictationRepaired, done}, false}));
}

// A meeting that was transcribed keeps its transcript and minutes through a second
// transcription that an ended process interrupted, and through one that an earlier version
// turned into a failed meeting; a meeting never transcribed fails as before.
TEST(HistoryRecoveryTest, AMeetingThatWasTranscribedKeepsItsTranscriptAndMinutes) {
  const QString interrupted = QStringLiteral("meetingTranscriptionInterruptedMessage");
  HistoryRecord transcribed = test::meeting(QStringLiteral("transcribed"));
  transcribed.meetingMinutesStatus = MeetingMinutesStatus::completed;
  transcribed.summary = QStringLiteral("We planned.");
  // Empty transcripts are what marks a meeting as never transcribed; its status alone does not
  // tell.
  HistoryRecord notYet = test::meeting(QStringLiteral("new"));
  notYet.rawTranscript.clear();
  notYet.cleanedTranscript.clear();
  // The record is taken by value, so transcribed and notYet stay as they are and serve as the base
  // of several cases. Passing false for the summary removes the sign that minutes once existed.
  const auto with = [](HistoryRecord record, MeetingTranscriptionStatus status, QString error,
                       MeetingMinutesStatus minutes, bool summary = true) {
    record.meetingTranscriptionStatus = status;
    record.meetingTranscriptionError = std::move(error);
    record.meetingMinutesStatus = minutes;
    if (!summary)
      record.summary.clear();
    return record;
  };
  using T = MeetingTranscriptionStatus;
  using M = MeetingMinutesStatus;
  struct Case {
    const char* name;
    HistoryRecord stored;
    HistoryRecord recovered;
  };
  // With a transcript, the status returns to completed. An error already stored is kept, and the
  // interrupted message is set only where the transcription was still running. Minutes come back
  // only with a summary: failed, "errorInternal" and notStarted with "We planned." become
  // completed, "errorInternal" and completed, while without the summary the minutes stay
  // notStarted.
  const Case cases[] = {
      {"first transcription interrupted", with(notYet, T::transcribing, {}, M::notStarted),
       with(notYet, T::failed, interrupted, M::notStarted)},
      {"second transcription interrupted", with(transcribed, T::transcribing, {}, M::completed),
       with(transcribed, T::completed, interrupted, M::completed)},
      {"failed second try of an earlier version",
       with(transcribed, T::failed, QStringLiteral("errorInternal"), M::notStarted),
       with(transcribed, T::completed, QStringLiteral("errorInternal"), M::completed)},
      {"failed second try without minutes",
       with(transcribed, T::failed, QStringLiteral("errorInternal"), M::notStarted, false),
       with(transcribed, T::completed, QStringLiteral("errorInternal"), M::notStarted, false)},
      {"never transcribed, failed", with(notYet, T::failed, QStringLiteral("boom"), M::notStarted),
       with(notYet, T::failed, QStringLiteral("boom"), M::notStarted)},
      {"kept after a failed second try",
       with(transcribed, T::completed, QStringLiteral("errorInternal"), M::completed),
       with(transcribed, T::completed, QStringLiteral("errorInternal"), M::completed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryRecoveryOutcome outcome = recoverInterruptedWork({c.stored});
    EXPECT_EQ(outcome.records, QList<HistoryRecord>{c.recovered});
    // The flag must agree with the comparison of the records. It is false for the last two cases,
    // whose stored and recovered records are equal.
    EXPECT_EQ(outcome.changed, c.stored != c.recovered);
  }
}

TEST_F(HistoryStoreTest, DeletesOnlyRecordingsInsideTheRecordingsFolder) {
  const QString recordings = recordingsDir();
  const QString outside = root_.filePath(QStringLiteral("x.wav"));
  test::writeFile(recordings + QStringLiteral("/take.wav"), "RIFF");
  test::writeFile(outside, "RIFF");
  QDir().mkpath(recordings + QStringLiteral("/sub"));
  QFile::link(outside, recordings + QStringLiteral("/leads-out.wav"));
  // The target does not exist, so this link leads nowhere, although it points to a place inside
  // the folder.
  QFile::link(recordings + QStringLiteral("/nowhere.wav"),
              recordings + QStringLiteral("/dangling.wav"));
  QFile::link(recordings, root_.filePath(QStringLiteral("alias")));

  HistoryStore store = makeStore();
  // The order of the cases matters: deleting alias/take.wav removes the real take.wav, so the next
  // case finds it missing. The place is judged before existence: "/../x.wav" leads to a file that
  // does not exist beside the recordings folder and is still skipped as unmanaged, while
  // never/was.wav would be inside and is missing. Folders are skipped, even one inside.
  const struct {
    QString path;
    HistoryAudioDeletionResult result;
  } cases[] = {
      {QString(), HistoryAudioDeletionResult::missing},
      {recordings + QStringLiteral("/../x.wav"), HistoryAudioDeletionResult::skippedUnmanaged},
      {recordings + QStringLiteral("/leads-out.wav"), HistoryAudioDeletionResult::skippedUnmanaged},
      {recordings, HistoryAudioDeletionResult::skippedUnmanaged},
      {recordings + QStringLiteral("/"), HistoryAudioDeletionResult::skippedUnmanaged},
      {recordings + QStringLiteral("/sub"), HistoryAudioDeletionResult::skippedUnmanaged},
      {outside, HistoryAudioDeletionResult::skippedUnmanaged},
      {root_.filePath(QStringLiteral("alias/take.wav")), HistoryAudioDeletionResult::deleted},
      {recordings + QStringLiteral("/take.wav"), HistoryAudioDeletionResult::missing},
      {recordings + QStringLiteral("/dangling.wav"), HistoryAudioDeletionResult::deleted},
      {recordings + QStringLiteral("/never/was.wav"), HistoryAudioDeletionResult::missing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(runTask(store.deleteManagedAudio(c.path)), c.result) << c.path.toStdString();
  EXPECT_TRUE(QFileInfo::exists(outside));
  // Skipping a link that leads out leaves both the link and its target in place.
  EXPECT_TRUE(QFileInfo(recordings + QStringLiteral("/leads-out.wav")).isSymLink());
  // exists() follows links and would be false for this one even before the deletion, so only
  // isSymLink() can show that the link itself is gone.
  EXPECT_FALSE(QFileInfo(recordings + QStringLiteral("/dangling.wav")).isSymLink());
  EXPECT_TRUE(QFileInfo(recordings + QStringLiteral("/sub")).isDir());
}

TEST(HistoryStores, LiveInTheApplicationDataFolder) {
  const test::FakeAppPaths paths;
  const test::FakeClock clock;
  const auto history = HistoryStore::fromPaths(paths, clock);
  EXPECT_EQ(history->historyPath(), paths.appDataDir() + QStringLiteral("/history.json"));
  EXPECT_EQ(history->recordingsDir(), paths.recordingsDir());
  EXPECT_EQ(VocabularyStore::fromPaths(paths, clock)->path(),
            paths.appDataDir() + QStringLiteral("/vocabulary.json"));

  // Recordings are measured from their headers: 32,000 bytes of 16 kHz mono 16-bit PCM.
  const QString wav = paths.recordingsDir() + QStringLiteral("/take.wav");
  // One second takes 16,000 samples of 2 bytes, which is 32,000 bytes, so the length expected
  // below is exactly 1.0.
  test::writeFile(wav, buildWavHeader(kRecordingWavFormat, 32000) + QByteArray(32000, '\0'));
  HistoryRecord record = test::dictation();
  record.audioFilePath = wav;
  // The file is written after the store was made and is still found, since the history is read
  // when load() is called. No probe is passed here, so the length comes from the one fromPaths()
  // sets up.
  test::writeFile(history->historyPath(), HistoryStore::encode({record}));
  const QList<HistoryRecord> loaded = runTask(history->load());
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded[0].audioDurationSeconds, 1.0);
}

TEST(ManagedAudio, CanonicalisesThroughTheLongestExistingPart) {
  QTemporaryDir root;
  // The temporary folder may itself be reached through a link, as on macOS. Unless it is resolved
  // first, the expected paths would not match.
  const QString real = QFileInfo(root.path()).canonicalFilePath();
  QDir().mkpath(real + QStringLiteral("/a/b"));
  QFile::link(real + QStringLiteral("/a"), real + QStringLiteral("/link"));
  // Only link/b exists. It resolves to a/b, and the missing rest, new/file.wav, is appended
  // unchanged, so a path can be judged before its file exists.
  EXPECT_EQ(canonicalizePath(real + QStringLiteral("/link/b/new/file.wav")),
            real + QStringLiteral("/a/b/new/file.wav"));
  // After the link is resolved, the two steps up from a/b end at the root, and x need not exist
  // there.
  EXPECT_EQ(canonicalizePath(real + QStringLiteral("/link/b/../../x")),
            real + QStringLiteral("/x"));
  // Nothing of this path exists below the root folder, so it comes back as given, without the
  // slash at its end.
  EXPECT_EQ(canonicalizePath(QStringLiteral("/no/such/place/")), QStringLiteral("/no/such/place"));
  EXPECT_TRUE(isStrictlyInside(QStringLiteral("/r"), QStringLiteral("/r/x")));
  EXPECT_TRUE(isStrictlyInside(QStringLiteral("/r/"), QStringLiteral("/r/x")));
  // A slash at the end does not make the folder lie inside itself.
  EXPECT_FALSE(isStrictlyInside(QStringLiteral("/r"), QStringLiteral("/r/")));
  // "/rx" begins with the same characters but is a neighbour of "/r", so the comparison has to end
  // at a separator.
  EXPECT_FALSE(isStrictlyInside(QStringLiteral("/r"), QStringLiteral("/rx")));
}

}  // namespace
}  // namespace orvane
