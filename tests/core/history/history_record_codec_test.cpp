// The record in "history.json": the deterministic form byte for byte, and reading older,
// damaged and hand-edited documents.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/history/encoded_history.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_store.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using nlohmann::json;
using test::kJune10;

// Pins the JSON form of history records from both sides. Sample records go through the whole-list
// encoder and through EncodedHistory, which copies unchanged records from the file it wrote last,
// and both must give the bytes of a golden file found through ORVANE_SOURCE_DIR. On the reading
// side, minimal valid JSON records are damaged or extended one key at a time, to show which faults
// are refused, with what message, and which are replaced by a default. A change to the written
// form needs the golden file and its sample records changed together.
QByteArray goldenFile() {
  // If the variable is unset, the path is taken from the working directory, and the open below
  // will most likely fail.
  QFile file(QDir(qEnvironmentVariable("ORVANE_SOURCE_DIR"))
                 .filePath(QStringLiteral("tests/core/history/data/history_golden.json")));
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one. After a failed open the result is empty and the caller's comparison
  // fails as well.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return file.readAll();
}

// Every field set, texts that need escaping, a newer minutes template, both kinds of edit.
HistoryRecord meetingWithEveryField() {
  HistoryRecord record = test::meeting();
  // A quote, a tab, a backslash and a control character each need escaping in JSON, while é does
  // not; the golden file fixes how every one of them is written.
  record.optimizedText = QStringLiteral("Polished \"text\"\twith\\escapes\u0007 and é");
  // Times mix whole and fractional values (0, 2.5, 7), so the golden bytes also settle how a whole
  // number held in a double is written.
  record.segments = {
      SpeakerSegment{.id = QStringLiteral("A1B2C3D4-0000-4000-8000-000000000001"),
                     .speakerId = QStringLiteral("Speaker 1"),
                     .startTime = 0,
                     .endTime = 2.5,
                     .text = QStringLiteral("大家好")},
      SpeakerSegment{.id = QStringLiteral("A1B2C3D4-0000-4000-8000-000000000002"),
                     .speakerId = QStringLiteral("Speaker 2"),
                     .startTime = 2.5,
                     .endTime = 7,
                     .text = QStringLiteral("hello\nthere")},
  };
  record.meetingTitle = QStringLiteral("Weekly sync 周会");
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = QStringLiteral("meetingTranscriptionInterruptedMessage");
  record.meetingMinutesStatus = MeetingMinutesStatus::generating;
  // One of the newer template ids, so the golden record carries two template keys: the fallback
  // and the real id.
  record.meetingMinutesTemplate = QStringLiteral("actions");
  record.meetingMinutesCustomPrompt = QStringLiteral("Focus on the budget");
  record.meetingMinutesCustomTemplate = QStringLiteral("## Decisions\n## Risks");
  record.meetingMinutesError = QStringLiteral("quota exceeded");
  record.summary = QStringLiteral("1. 会议背景\n- Budget review");
  record.todos = {QStringLiteral("Send the budget"), QStringLiteral("整理会议纪要")};
  record.audioFilePath = QStringLiteral("/home/ana/.local/share/Orvane/Recordings/meeting.wav");
  record.audioDurationSeconds = 1234.5;
  record.upload = ContentUploadProgress{
      .state = ContentUploadState::failed,
      .serverItemID = QStringLiteral("item-1"),
      .serverAudioFileID = QStringLiteral("file-9"),
      .uploadedTextKinds = {QStringLiteral("user_edited"), QStringLiteral("asr_raw"),
                            QStringLiteral("polished")},
      .uploadedEditRevision = 2,
      .attempts = 3,
      .audioTranscodeFailures = 1,
      .lastError = QStringLiteral("http_503"),
  };
  // The two revisions complement each other: the first has a latency and no base hash, the second
  // a hash and no latency. The 25 hours carry the second past midnight, to 2024-06-11T07:13:20Z,
  // so the written date has to change too.
  record.edits = {
      ContentEditRevision{.id = QStringLiteral("E0000000-0000-4000-8000-000000000001"),
                          .revision = 1,
                          .text = QStringLiteral("First fix"),
                          .editedAt = kJune10 + std::chrono::minutes(5),
                          .editLatencyMS = 4200,
                          .source = ContentEditSource::overlayDraft,
                          .baseTextHash = {}},
      ContentEditRevision{
          .id = QStringLiteral("E0000000-0000-4000-8000-000000000002"),
          .revision = 2,
          .text = QStringLiteral("Second fix"),
          .editedAt = kJune10 + std::chrono::hours(25),
          .editLatencyMS = std::nullopt,
          .source = ContentEditSource::historyDetail,
          .baseTextHash = ContentEditRevision::fingerprintOf(record.cleanedTranscript)},
  };
  return record;
}

QList<HistoryRecord> goldenRecords() {
  // The full meeting comes first and a plain dictation second, so the file shows the separator
  // between records as well. Tests that expect a count of 2 depend on this list.
  return {meetingWithEveryField(), test::dictation()};
}

TEST(HistoryRecordCodec, WritesTheGoldenFileByteForByte) {
  EXPECT_EQ(HistoryStore::encode(goldenRecords()).toStdString(), goldenFile().toStdString());
}

// What the writer that copies unchanged records from its last file writes into a new file
// `name` of `folder` (the files stay, as the store's last one does).
QByteArray writtenBy(EncodedHistory& encoded, const QList<HistoryRecord>& records,
                     const QTemporaryDir& folder, const QString& name) {
  QFile file(folder.filePath(name));
  // NewOnly makes the open fail on a name that exists, so each write in a test needs its own name.
  // Reusing one would also destroy the earlier file, from which the writer copies unchanged
  // records.
  EXPECT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::NewOnly));
  EXPECT_EQ(encoded.write(file.handle(), file.fileName(), records), std::nullopt);
  // The writer went through the raw descriptor, behind QFile's back, so the file is closed and
  // opened again to read it from its first byte.
  file.close();
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// It gives the same file as the whole-list encoder, first from nothing, then copying every
// record from the file written before.
TEST(HistoryRecordCodec, WritesTheGoldenFileByteForByteFromKeptRecords) {
  QTemporaryDir folder;
  EncodedHistory encoded;
  EXPECT_EQ(writtenBy(encoded, goldenRecords(), folder, QStringLiteral("first")), goldenFile());
  EXPECT_EQ(encoded.lastEncodedCount(), 2);
  // goldenRecords() builds a new list here, so records are recognised as unchanged by what they
  // hold and not by being the same list. The count drops from 2 encoded to 0.
  EXPECT_EQ(writtenBy(encoded, goldenRecords(), folder, QStringLiteral("second")), goldenFile());
  EXPECT_EQ(encoded.lastEncodedCount(), 0);
}

// Four records, and the second one as changed later.
struct FourRecords {
  // Each record has its own id, so the tests can move, add and change them without two being
  // confused. Tests unpack the members in declaration order, so a new or moved member means
  // changing those bindings.
  HistoryRecord a = test::dictation(QStringLiteral("0A000000-0000-4000-8000-00000000000A"));
  HistoryRecord b = test::meeting(QStringLiteral("0B000000-0000-4000-8000-00000000000B"));
  HistoryRecord c = test::dictation(QStringLiteral("0C000000-0000-4000-8000-00000000000C"));
  HistoryRecord d = test::dictation(QStringLiteral("0D000000-0000-4000-8000-00000000000D"));
  // Must stay below b, since members are initialised in the order of declaration and this one
  // copies b.
  HistoryRecord bEdited = withSummary(b, QStringLiteral("Changed."));

  // Takes the record by value, so the change lands in a copy and the original b stays as it was
  // first written.
  static HistoryRecord withSummary(HistoryRecord record, const QString& summary) {
    record.summary = summary;
    return record;
  }
};

// Only records that changed since the kept file are encoded; a loaded file is taken as kept
// for the records it holds as written here, up to the first one it does not.
TEST(HistoryRecordCodec, EncodesOnlyWhatChangedSinceTheKeptFile) {
  QTemporaryDir folder;
  const FourRecords four;
  const auto& [a, b, c, d, bEdited] = four;

  EncodedHistory encoded;
  writtenBy(encoded, {a, b, c}, folder, QStringLiteral("1"));
  EXPECT_EQ(encoded.lastEncodedCount(), 3);
  // The new d and the changed b are encoded, which makes 2. The records a and c are copied
  // although both have moved one place back, so a record's position does not matter.
  EXPECT_EQ(writtenBy(encoded, {d, a, bEdited, c}, folder, QStringLiteral("2")),
            HistoryStore::encode({d, a, bEdited, c}));
  EXPECT_EQ(encoded.lastEncodedCount(), 2);

  const QString loaded = folder.filePath(QStringLiteral("loaded.json"));
  QFile file(loaded);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(HistoryStore::encode({a, b, c}));
  file.close();
  EncodedHistory adopted;
  // Takes over a file some other code wrote, as after a load. All three records match their bytes,
  // so the write below encodes none and copies them from this file.
  adopted.adopt(loaded, {a, b, c});
  EXPECT_EQ(adopted.keptCount(), 3);
  EXPECT_EQ(writtenBy(adopted, {a, b, c}, folder, QStringLiteral("3")),
            HistoryStore::encode({a, b, c}));
  EXPECT_EQ(adopted.lastEncodedCount(), 0);
  // A record measured at the load differs from its bytes: it and the ones after are not kept.
  adopted.adopt(loaded, {a, bEdited, c});
  // Only a is left. The bytes of c still match, but it stands after the changed record, where the
  // comparison has already stopped.
  EXPECT_EQ(adopted.keptCount(), 1);
}

// Following a list changed without a rewrite keeps the bytes of the records still as written
// and lets go of the list written last.
TEST(HistoryRecordCodec, FollowsAChangedListWithoutHoldingTheWrittenOne) {
  QTemporaryDir folder;
  const FourRecords four;
  const auto& [a, b, c, d, bEdited] = four;

  EncodedHistory encoded;
  // QList shares its data between copies until one is changed, so isDetached() tells whether
  // someone else still holds this list. The test must not modify it before the checks, as that
  // would detach it anyway.
  QList<HistoryRecord> written{a, b, c};
  writtenBy(encoded, written, folder, QStringLiteral("1"));
  EXPECT_FALSE(written.isDetached());  // the writer holds the list it wrote

  QList<HistoryRecord> changed{d, a, bEdited, c};
  encoded.follow(changed);
  // This variable is the sole owner again: the writer has dropped its copy, so the old list does
  // not stay in memory beside the new one.
  EXPECT_TRUE(written.isDetached());
  EXPECT_EQ(encoded.keptCount(), 2);  // a and c, whose bytes the file holds
  // The file the writer kept is still the source of the records as written.
  EXPECT_EQ(writtenBy(encoded, changed, folder, QStringLiteral("2")),
            HistoryStore::encode(changed));
  // d and bEdited, the two whose bytes the first file does not hold. Had follow() forgotten that
  // file, the count would be 4.
  EXPECT_EQ(encoded.lastEncodedCount(), 2);

  EncodedHistory empty;
  empty.follow(changed);  // nothing kept: nothing to follow
  EXPECT_EQ(empty.keptCount(), 0);
}

TEST(HistoryRecordCodec, ReadsTheGoldenFileBackToEqualRecords) {
  const QList<HistoryRecord> decoded = HistoryStore::decode(goldenFile());
  ASSERT_EQ(decoded.size(), 2);
  EXPECT_EQ(decoded[0], meetingWithEveryField());
  EXPECT_EQ(decoded[1], test::dictation());
  // Encoding what was read must give the same bytes, which catches a loss that both the reader and
  // the record comparison would overlook.
  EXPECT_EQ(HistoryStore::encode(decoded), goldenFile());
}

TEST(HistoryRecordCodec, WritesANewerTemplateBesideItsLegacyFallback) {
  HistoryRecord record = test::meeting();
  // These ids go under the old key alone. An extra second key would change the written bytes of
  // records that have no need of it.
  for (const char* id : {"general", "project_sync", "user_interview", "custom"}) {
    record.meetingMinutesTemplate = QString::fromLatin1(id);
    const json written = record.toJson();
    EXPECT_EQ(written["meetingMinutesTemplate"], id);
    EXPECT_FALSE(written.contains("meetingMinutesTemplateV2")) << id;
  }
  // For a newer id the old key says "general", which a reader that knows just that key can handle,
  // and the second key holds the real one. fromJson() must take the second, or the choice would be
  // lost on the next load.
  for (const char* id : {"brief", "actions", "topics"}) {
    record.meetingMinutesTemplate = QString::fromLatin1(id);
    const json written = record.toJson();
    EXPECT_EQ(written["meetingMinutesTemplate"], "general");
    EXPECT_EQ(written["meetingMinutesTemplateV2"], id);
    EXPECT_EQ(HistoryRecord::fromJson(written).meetingMinutesTemplate, QString::fromLatin1(id));
  }
}

TEST(HistoryRecordCodec, WritesOnlyARealDurationAndKnownLatency) {
  HistoryRecord record = test::dictation();
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    record.audioDurationSeconds = seconds;
    EXPECT_FALSE(record.toJson().contains("audioDurationSeconds")) << seconds;
  }
  const ContentEditRevision edit{.revision = 1, .editedAt = kJune10};
  // An unset optional leaves its key out altogether rather than writing null, and the same holds
  // for the two server ids below.
  EXPECT_FALSE(edit.toJson().contains("editLatencyMS"));
  const ContentUploadProgress progress;
  EXPECT_FALSE(progress.toJson().contains("serverItemID"));
  EXPECT_FALSE(progress.toJson().contains("serverAudioFileID"));
}

// A minimal valid stored record, to damage one key at a time.
json storedDictation() {
  // It has no "id", status, upload or edits, as reading does without them. The tests below rely on
  // this record being accepted as it stands, since otherwise a reported fault might not be the one
  // they put in.
  return {{"mode", "singleSpeaker"}, {"createdAt", "2024-06-10T06:13:20Z"},
          {"rawTranscript", "hi"},   {"optimizedText", "Hi."},
          {"cleanedTranscript", ""}, {"segments", json::array()},
          {"summary", ""},           {"todos", json::array()},
          {"audioFilePath", ""}};
}

json storedSegment() {
  // The start is an integer and the end a fraction; both are accepted as numbers. The segment has
  // no id, which is not a fault.
  return {{"speakerId", "Speaker 1"}, {"startTime", 0}, {"endTime", 1.5}, {"text", "hi"}};
}

json storedEdit() {
  // Revision, time and text are the keys an edit cannot do without; id, latency, source and base
  // hash may be missing.
  return {{"revision", 1}, {"editedAt", "2024-06-10T06:13:20Z"}, {"text", "Hi!"}};
}

TEST(HistoryRecordCodec, ReportsTheFirstBadKeyInReadingOrder) {
  // Removing two keys at once is what tests the order: the message has to name the one read first,
  // not the one listed first here.
  const auto without = [](std::initializer_list<const char*> keys) {
    json record = storedDictation();
    for (const char* key : keys)
      record.erase(key);
    return record;
  };
  const auto with = [](const char* key, json value) {
    json record = storedDictation();
    record[key] = std::move(value);
    return record;
  };
  const auto withSegment = [&with](const char* key, json value) {
    json segment = storedSegment();
    // A null argument means "remove the key". These helpers therefore cannot store a real null.
    if (value.is_null())
      segment.erase(key);
    else
      segment[key] = std::move(value);
    return with("segments", json::array({segment}));
  };
  const auto withEdit = [&with](const char* key, json value) {
    json edit = storedEdit();
    if (value.is_null())
      edit.erase(key);
    else
      edit[key] = std::move(value);
    return with("edits", json::array({edit}));
  };

  // In the pairs of missing keys the expected message shows the order: {"rawTranscript",
  // "summary"} must report rawTranscript. A value of the wrong type gives the same message as a
  // missing key, and revision 1.5 counts as missing because it is not whole.
  const struct {
    json record;
    const char* message;
  } cases[] = {
      {json::object(), "missing or non-string key \"mode\""},
      {with("mode", 1), "missing or non-string key \"mode\""},
      {with("mode", "paused"), "unknown mode \"paused\""},
      // "mode" is read before everything else, "createdAt" next.
      {without({"rawTranscript", "createdAt"}), "missing or non-string key \"createdAt\""},
      {with("createdAt", "2024-06-10T06:13:20.5Z"),
       "key \"createdAt\" is not an ISO-8601 second-precision date: 2024-06-10T06:13:20.5Z"},
      {without({"rawTranscript", "summary"}), "missing or non-string key \"rawTranscript\""},
      {without({"optimizedText", "segments"}), "missing or non-string key \"optimizedText\""},
      {without({"cleanedTranscript", "todos"}), "missing or non-string key \"cleanedTranscript\""},
      {with("segments", json::object()), "missing or non-array key \"segments\""},
      {with("segments", json::array({"text"})),
       "\"segments\" holds an element that is not an object"},
      {withSegment("speakerId", nullptr), "missing or non-string key \"speakerId\""},
      {withSegment("startTime", "0"), "missing or non-numeric key \"startTime\""},
      {withSegment("endTime", nullptr), "missing or non-numeric key \"endTime\""},
      {withSegment("text", 5), "missing or non-string key \"text\""},
      {without({"summary", "audioFilePath"}), "missing or non-string key \"summary\""},
      {with("todos", "buy milk"), "missing or non-array key \"todos\""},
      {without({"audioFilePath"}), "missing or non-string key \"audioFilePath\""},
      {with("edits", json::array({1})), "\"edits\" holds an element that is not an object"},
      {withEdit("revision", nullptr), "edit is missing \"revision\""},
      {withEdit("revision", 1.5), "edit is missing \"revision\""},
      {withEdit("editedAt", "yesterday"), "edit is missing a valid \"editedAt\""},
      {withEdit("text", nullptr), "missing or non-string key \"text\""},
  };
  for (const auto& c : cases) {
    try {
      // Has to throw. If it returns, the next line records a failure with the record's JSON and
      // the loop goes on, so one run shows every case that was wrongly accepted.
      HistoryRecord::fromJson(c.record);
      ADD_FAILURE() << "accepted " << c.record.dump();
    } catch (const HistoryDecodeException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.record.dump();
    }
  }
}

TEST(HistoryRecordCodec, RefusesADocumentThatIsNotAListOfRecords) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{}", "history.json is not a JSON array"},
      {"\"[]\"", "history.json is not a JSON array"},
      {"[1]", "history.json holds a record that is not an object"},
  };
  for (const auto& c : cases) {
    try {
      // decode() throws on a bad document, unlike the store's load(), which logs the problem and
      // keeps the records it could read.
      HistoryStore::decode(QByteArray(c.text));
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const HistoryDecodeException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
  }
  // A document cut off in the middle fails inside the JSON parser, and that error must still
  // arrive as HistoryDecodeException. The text is not compared here, just the type.
  EXPECT_THROW(HistoryStore::decode("[{\"mode\": "), HistoryDecodeException);
  EXPECT_THROW(HistoryStore::decode("[\"\xff\"]"), HistoryDecodeException);  // not UTF-8
  EXPECT_TRUE(HistoryStore::decode("[]").isEmpty());
}

TEST(HistoryRecordCodec, ReadsOlderDocumentsStatusesFromWhatTheyHold) {
  json emptyMeeting = storedDictation();
  emptyMeeting["mode"] = "multiSpeaker";
  // Two spaces count as no transcript, so a meeting without segments reads as not started.
  emptyMeeting["rawTranscript"] = "  ";
  json transcribedMeeting = emptyMeeting;
  // A single segment is enough to make the transcription completed, even though the raw transcript
  // is still blank.
  transcribedMeeting["segments"] = json::array({storedSegment()});
  json summarised = emptyMeeting;
  // A summary with real text in it means the minutes are completed. The transcription is judged
  // separately and stays not started.
  summarised["summary"] = " 要点 ";
  json emptyDictation = storedDictation();
  // A dictation reads as completed even with an empty transcript; the rule about missing text
  // applies to meetings.
  emptyDictation["rawTranscript"] = "";
  json unknownNames = summarised;
  // One unknown name and one value of the wrong type. Neither is refused: both statuses are worked
  // out from the content as if the keys were absent, so the expected pair is the same as for the
  // summarised meeting.
  unknownNames["meetingTranscriptionStatus"] = "paused";
  unknownNames["meetingMinutesStatus"] = 3;

  const struct {
    json record;
    MeetingTranscriptionStatus transcription;
    MeetingMinutesStatus minutes;
  } cases[] = {
      {emptyMeeting, MeetingTranscriptionStatus::notStarted, MeetingMinutesStatus::notStarted},
      {transcribedMeeting, MeetingTranscriptionStatus::completed, MeetingMinutesStatus::notStarted},
      {summarised, MeetingTranscriptionStatus::notStarted, MeetingMinutesStatus::completed},
      {emptyDictation, MeetingTranscriptionStatus::completed, MeetingMinutesStatus::notStarted},
      {unknownNames, MeetingTranscriptionStatus::notStarted, MeetingMinutesStatus::completed},
  };
  for (const auto& c : cases) {
    const HistoryRecord record = HistoryRecord::fromJson(c.record);
    EXPECT_EQ(record.meetingTranscriptionStatus, c.transcription) << c.record.dump();
    EXPECT_EQ(record.meetingMinutesStatus, c.minutes) << c.record.dump();
  }
}

TEST(HistoryRecordCodec, ReadsOptionalKeysTolerantly) {
  json stored = storedDictation();
  stored["id"] = "6f1c9a52-3b7e-4d2a-9c1e-2a4b5c6d7e8f";
  // Elements that are not strings are dropped one by one, so the list keeps its single usable
  // entry instead of being refused whole.
  stored["todos"] = json::array({1, "Send the budget", nullptr});
  stored["audioDurationSeconds"] = "12";
  stored["meetingTitle"] = 5;
  stored["meetingMinutesTemplate"] = "project_sync";
  stored["upload"] = {{"state", "uploading"},
                      {"uploadedTextKinds", json::array({"polished", 7})},
                      {"attempts", 2.0},
                      {"serverItemID", 12}};
  // Whole numbers written as 3.0 are accepted, but a latency of 1.5 is dropped. The time has a
  // space for the T and an offset: 14:13:20 at +08:00 is 06:13:20 UTC, which is kJune10.
  stored["edits"] = json::array({{{"revision", 3.0},
                                  {"editedAt", "2024-06-10 14:13:20+08:00"},
                                  {"id", "legacy-42"},
                                  {"text", "Hi!"},
                                  {"editLatencyMS", 1.5},
                                  {"source", "keyboard"}}});
  const HistoryRecord record = HistoryRecord::fromJson(stored);
  // A UUID is brought to upper case, while the edit's "legacy-42" further down is kept as it was
  // stored.
  EXPECT_EQ(record.id, QStringLiteral("6F1C9A52-3B7E-4D2A-9C1E-2A4B5C6D7E8F"));
  EXPECT_EQ(record.todos, QStringList{QStringLiteral("Send the budget")});
  EXPECT_EQ(record.audioDurationSeconds, 0);
  EXPECT_EQ(record.meetingTitle, QString());
  EXPECT_EQ(record.meetingMinutesTemplate, QStringLiteral("project_sync"));
  EXPECT_EQ(record.upload.state, ContentUploadState::pending);  // an interrupted upload
  EXPECT_EQ(record.upload.uploadedTextKinds, UploadedTextKinds{QStringLiteral("polished")});
  EXPECT_EQ(record.upload.attempts, 2);
  EXPECT_EQ(record.upload.serverItemID, std::nullopt);
  ASSERT_EQ(record.edits.size(), 1);
  const ContentEditRevision& edit = record.edits[0];
  EXPECT_EQ(edit.revision, 3);
  EXPECT_EQ(edit.editedAt, kJune10);
  EXPECT_EQ(edit.id, QStringLiteral("legacy-42"));
  EXPECT_EQ(edit.editLatencyMS, std::nullopt);
  // An unknown source name falls back to historyDetail rather than making the record unreadable.
  EXPECT_EQ(edit.source, ContentEditSource::historyDetail);
  EXPECT_EQ(edit.baseTextHash, QString());

  // Absent id: a new upper-case one. An upload that is not an object: the default progress.
  stored.erase("id");
  stored["upload"] = json::array();
  const HistoryRecord fresh = HistoryRecord::fromJson(stored);
  // 36 characters is a UUID with its hyphens and without braces.
  EXPECT_EQ(fresh.id.size(), 36);
  EXPECT_EQ(fresh.id, fresh.id.toUpper());
  EXPECT_EQ(fresh.upload, ContentUploadProgress());

  // Whole and fractional numbers are both read, and -1 becomes 0, so a negative duration never
  // reaches the record. The string "12" above gave 0 as well.
  for (const json& duration : {json(0), json(-1), json(90), json(2.25)}) {
    stored["audioDurationSeconds"] = duration;
    EXPECT_EQ(HistoryRecord::fromJson(stored).audioDurationSeconds,
              std::max(0.0, duration.get<double>()));
  }
}

TEST(HistoryRecordCodec, ReadsTheNewerTemplateKeyFirst) {
  json stored = storedDictation();
  stored["meetingMinutesTemplate"] = "general";
  stored["meetingMinutesTemplateV2"] = "topics";
  const HistoryRecord record = HistoryRecord::fromJson(stored);
  EXPECT_EQ(record.meetingMinutesTemplate, QStringLiteral("topics"));
  // Writing the record back gives the same pair of keys it was read from, so a load and a save do
  // not change the choice.
  EXPECT_EQ(record.toJson()["meetingMinutesTemplate"], "general");
  EXPECT_EQ(record.toJson()["meetingMinutesTemplateV2"], "topics");

  // A second key of the wrong type is passed over and the old key decides. With that one gone too,
  // the last check shows the default, "general".
  stored["meetingMinutesTemplateV2"] = 2;
  EXPECT_EQ(HistoryRecord::fromJson(stored).meetingMinutesTemplate, QStringLiteral("general"));
  stored.erase("meetingMinutesTemplate");
  EXPECT_EQ(HistoryRecord::fromJson(stored).meetingMinutesTemplate, QStringLiteral("general"));
}

TEST(HistoryRecordCodec, GivesDebugTextsWithoutTheTranscripts) {
  const HistoryRecord record = meetingWithEveryField();
  EXPECT_EQ(record.toString(), QStringLiteral("HistoryRecord(6F1C9A52-3B7E-4D2A-9C1E-2A4B5C6D7E8F, "
                                              "multiSpeaker, 2024-06-10T06:13:20Z)"));
  // The text appears just as its length: "hello", a line break and "there" make 11 characters. The
  // times are in whole seconds, so 2.5 shows as 00:02.
  EXPECT_EQ(record.segments[1].toString(),
            QStringLiteral("SpeakerSegment(Speaker 2, 00:02-00:07, 11 chars)"));
  EXPECT_EQ(record.edits[0].toString(),
            QStringLiteral("ContentEditRevision(rev 1, overlay_draft)"));
  // State and attempts are shown; the stored error "http_503" and the server ids are not.
  EXPECT_EQ(record.upload.toString(), QStringLiteral("ContentUploadProgress(failed, attempts 3)"));
}

}  // namespace
}  // namespace orvane
