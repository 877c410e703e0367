// "history.json" is written straight from the records and read straight into them. Both must
// give exactly what the general forms give: the deterministic writer over each record's JSON
// object, and the JSON parser followed by HistoryRecord::fromJson on each object.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cstring>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/history/history_store.h"
#include "core/src/history/json_array_document.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/file_io_exception.h"
#include "tests/core/history/history_test_records.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// The writer over a tree of JSON values, as the file was written before.
QByteArray treeEncode(const QList<HistoryRecord>& records) {
  nlohmann::json list = nlohmann::json::array();
  for (const HistoryRecord& record : records)
    list.push_back(record.toJson());
  return QByteArray::fromStdString(encodePrettySortedJson(list));
}

// The reader fed from a device in pieces, as the store reads the file.
QList<HistoryRecord> deviceDecode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return readHistoryDocument(buffer);
}

// The parser's tree read object by object, as the file was read before.
QList<HistoryRecord> treeDecode(const QByteArray& bytes) {
  const nlohmann::json document = parseJsonArrayDocument(bytes, QStringLiteral("history.json"));
  QList<HistoryRecord> records;
  for (const nlohmann::json& element : document) {
    if (!element.is_object())
      throw HistoryDecodeException(
          QStringLiteral("history.json holds a record that is not an object"));
    records.append(HistoryRecord::fromJson(element));
  }
  return records;
}

// Texts that every escape and every UTF-16 case passes through.
QString oddText(QRandomGenerator& random) {
  static const QStringList pieces = {
      QStringLiteral("plain words"),
      QStringLiteral("\"quoted\" \\ back/slash"),
      QStringLiteral("\t\n\r\b\f"),
      QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F),
      QStringLiteral("会议纪要 é ü"),
      QStringLiteral("\U0001F600 astral"),
      QString(QChar(0xD800)) + QStringLiteral("lone high"),
      QStringLiteral("lone low") + QChar(0xDC00),
      QString(QChar(0xFFFF)) + QChar(0xE000) + QChar(0x2028),
      QString(QChar(0)),
      QString(),
  };
  QString text;
  const int count = int(random.bounded(4));
  for (int i = 0; i < count; ++i)
    text += pieces[random.bounded(int(pieces.size()))];
  return text;
}

double oddNumber(QRandomGenerator& random) {
  static const double numbers[] = {0.5,    3.0, 1e15,   999999999999999.0, 1.5e-7, 1e21, 12.25,
                                   1234.5, 0.1, 7200.0, 2.0 / 3.0,         1e-300};
  const double n = numbers[random.bounded(int(std::size(numbers)))];
  return random.bounded(2) ? n : n * random.bounded(1000.0);
}

// Drawn from the generator, so that the history is the same at every run.
QString someId(QRandomGenerator& random, int index) {
  if (random.bounded(5) == 0)
    return QStringLiteral("legacy-%1").arg(index);
  // Drawn one statement at a time: the operands of + may be evaluated in either order, and
  // compilers differ.
  const quint64 second = random.generate64() | (quint64(1) << 63);
  const quint64 first = random.generate64() | (quint64(1) << 63);
  const QString hex = QString::number(first, 16).toUpper() + QString::number(second, 16).toUpper();
  return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
         hex.mid(20, 12);
}

// A thousand records covering every field, present and absent, with odd texts and numbers.
QList<HistoryRecord> generatedHistory() {
  QRandomGenerator random(20240610);
  static const char* templates[] = {"general", "project_sync", "user_interview", "custom",
                                    "brief",   "actions",      "topics"};
  QList<HistoryRecord> records;
  for (int i = 0; i < 1000; ++i) {
    const bool meeting = random.bounded(3) == 0;
    HistoryRecord r{.id = someId(random, i),
                    .createdAt = test::kJune10 + std::chrono::seconds(random.bounded(10'000'000)),
                    .mode = meeting ? RecordingMode::multiSpeaker : RecordingMode::singleSpeaker};
    r.rawTranscript = oddText(random);
    r.optimizedText = oddText(random);
    r.cleanedTranscript = oddText(random);
    if (meeting) {
      for (int s = int(random.bounded(4)); s > 0; --s) {
        r.segments.append(SpeakerSegment{.id = someId(random, s),
                                         .speakerId = QStringLiteral("Speaker %1").arg(s),
                                         .startTime = oddNumber(random),
                                         .endTime = oddNumber(random),
                                         .text = oddText(random)});
      }
      r.meetingTitle = oddText(random);
      r.meetingTranscriptionStatus = MeetingTranscriptionStatus(random.bounded(4));
      r.meetingTranscriptionError = oddText(random);
      r.meetingMinutesStatus = MeetingMinutesStatus(random.bounded(4));
      r.meetingMinutesTemplate =
          QString::fromLatin1(templates[random.bounded(int(std::size(templates)))]);
      r.meetingMinutesCustomPrompt = oddText(random);
      r.meetingMinutesCustomTemplate = oddText(random);
      r.meetingMinutesError = oddText(random);
      r.summary = oddText(random);
      for (int t = int(random.bounded(3)); t > 0; --t)
        r.todos << oddText(random);
    }
    r.audioFilePath = random.bounded(4) ? QStringLiteral("/rec/%1.wav").arg(i) : QString();
    r.audioDurationSeconds = random.bounded(4) ? oddNumber(random) : 0.0;
    static const ContentUploadState states[] = {
        // "uploading" reads back as pending
        ContentUploadState::pending, ContentUploadState::uploaded, ContentUploadState::failed,
        ContentUploadState::skipped};
    r.upload.state = states[random.bounded(4)];
    if (random.bounded(2))
      r.upload.serverItemID = oddText(random);
    if (random.bounded(2))
      r.upload.serverAudioFileID = oddText(random);
    if (random.bounded(2))
      r.upload.markUploaded(ContentTextKind::asrRaw, 0);
    if (random.bounded(2))
      r.upload.markUploaded(ContentTextKind::userEdited, random.bounded(5));
    r.upload.attempts = random.bounded(10);
    r.upload.audioTranscodeFailures = random.bounded(3);
    r.upload.lastError = oddText(random);
    for (int e = int(random.bounded(3)); e > 0; --e) {
      r.edits.append(ContentEditRevision{
          .id = someId(random, e),
          .revision = random.bounded(2) ? e : qint64(random.generate64() >> 2),
          .text = oddText(random),
          .editedAt = r.createdAt + std::chrono::seconds(random.bounded(100'000)),
          .editLatencyMS =
              random.bounded(2) ? std::optional<qint64>(random.bounded(90'000)) : std::nullopt,
          .source = ContentEditSource(random.bounded(2)),
          .baseTextHash =
              random.bounded(2) ? ContentEditRevision::fingerprintOf(r.baseText()) : QString(),
      });
    }
    records.append(r);
  }
  return records;
}

TEST(HistoryDocument, IsWrittenByteForByteAsTheTreeWriterWroteIt) {
  const QList<HistoryRecord> records = generatedHistory();
  const QByteArray written = HistoryStore::encode(records);
  const QByteArray expected = treeEncode(records);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  EXPECT_EQ(HistoryStore::encode({}), QByteArray("[]"));

  // The file the writer of the previous release made of this history (1,454,500 bytes), by
  // its digest: the tree writer above shares code with the stream, so only this pins the
  // bytes to what users' files already hold.
  EXPECT_EQ(written.size(), 1'454'500);
  EXPECT_EQ(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex(),
            QByteArray("88b51bb5366eace006cd59c332af380159bd75fa444d164b4b1953627f4f62a7"));
}

TEST(HistoryDocument, ReadsGeneratedRecordsAsTheTreeReaderDoes) {
  const QByteArray bytes = HistoryStore::encode(generatedHistory());
  const QList<HistoryRecord> records = HistoryStore::decode(bytes);
  EXPECT_EQ(records, treeDecode(bytes));
  EXPECT_EQ(HistoryStore::encode(records), bytes);
  // Read from a device, the document spans several pieces.
  EXPECT_EQ(deviceDecode(bytes), records);
}

// A long history is held as read: every text it reads takes the room of its own characters,
// not of its bytes in the file (three for each Chinese character), whatever its length.
TEST(HistoryDocument, ReadTextsHoldOnlyTheirOwnCharacters) {
  const QStringList texts = {
      QStringLiteral("plain words"),
      QStringLiteral("会议纪要，明天讨论预算。"),
      QString(QChar(0xFEFF)) + QStringLiteral("starts with a byte-order mark"),
      QStringLiteral("\U0001F600 astral and 中文"),
      QString(3000, QChar(u'会')),  // more bytes than a short text's decoding room
  };
  for (const QString& text : texts) {
    HistoryRecord record = test::dictation();
    record.rawTranscript = text;
    const QList<HistoryRecord> read = deviceDecode(HistoryStore::encode({record}));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].rawTranscript, text);
    EXPECT_EQ(read[0].rawTranscript.capacity(), text.size()) << text.left(20).toStdString();
  }
}

// Records uploaded alike hold one list of the kinds: a long history holds it once, not a set in
// every record. A file's kinds out of order or repeated read as the sorted list.
TEST(HistoryDocument, RecordsReadWithTheSameUploadedKindsShareOneList) {
  HistoryRecord a = test::dictation(QStringLiteral("A0000000-0000-4000-8000-000000000001"));
  HistoryRecord b = test::dictation(QStringLiteral("B0000000-0000-4000-8000-000000000002"));
  HistoryRecord c = test::dictation(QStringLiteral("C0000000-0000-4000-8000-000000000003"));
  a.upload.markUploaded(ContentTextKind::polished, 0);
  a.upload.markUploaded(ContentTextKind::asrRaw, 0);
  b.upload.uploadedTextKinds = a.upload.uploadedTextKinds;
  c.upload.markUploaded(ContentTextKind::asrRaw, 0);
  const QList<HistoryRecord> read = deviceDecode(HistoryStore::encode({a, b, c}));
  ASSERT_EQ(read, (QList<HistoryRecord>{a, b, c}));
  EXPECT_TRUE(read[0].upload.uploadedTextKinds.list().isSharedWith(
      read[1].upload.uploadedTextKinds.list()));
  EXPECT_FALSE(read[0].upload.uploadedTextKinds.list().isSharedWith(
      read[2].upload.uploadedTextKinds.list()));

  const UploadedTextKinds messy(QStringList{QStringLiteral("polished"), QStringLiteral("asr_raw"),
                                            QStringLiteral("polished")});
  EXPECT_EQ(messy.list(), (QStringList{QStringLiteral("asr_raw"), QStringLiteral("polished")}));
}

// A device that gives `good` bytes and then fails, as a disk can in the middle of a file.
class FailingDevice final : public QIODevice {
 public:
  FailingDevice(QByteArray bytes, qint64 good) : bytes_(std::move(bytes)), good_(good) {
    open(QIODevice::ReadOnly);
  }

 protected:
  qint64 readData(char* data, qint64 size) override {
    if (at_ >= good_)
      return -1;
    const qint64 n = std::min(size, good_ - at_);
    std::memcpy(data, bytes_.constData() + at_, size_t(n));
    at_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 good_;
  qint64 at_ = 0;
};

// A read that fails part way is a failure of the file, not a short document: no records, and
// not the syntax error the bytes read so far would make.
TEST(HistoryDocument, AReadFailureInTheMiddleIsAFileError) {
  const QByteArray bytes = HistoryStore::encode(generatedHistory());
  FailingDevice device(bytes, 300'000);
  qint64 bytesRead = -1;
  EXPECT_THROW(readHistoryDocument(device, &bytesRead), FileIoException);
  EXPECT_EQ(bytesRead, 300'000);
}

// What a reader makes of a document: its records, or its failure's message. Records stored
// without an id get a new random one, so none of these documents leaves one out.
struct Outcome {
  QList<HistoryRecord> records;
  QString failure;
};

Outcome outcome(const std::function<QList<HistoryRecord>(const QByteArray&)>& read,
                const QByteArray& document) {
  try {
    return {read(document), {}};
  } catch (const HistoryDecodeException& error) {
    return {{}, error.message()};
  }
}

const char* const kBase =
    R"("id": "A", "mode": "multiSpeaker", "createdAt": "2024-06-10T06:13:20Z",
       "rawTranscript": "r", "optimizedText": "o", "cleanedTranscript": "c", "segments": [],
       "summary": "s", "todos": [], "audioFilePath": "")";

QByteArray record(const char* extra) {
  return QByteArray("{") + kBase + (*extra ? ", " : "") + extra + "}";
}

TEST(HistoryDocument, ReadsOddAndDamagedDocumentsAsTheTreeReaderDoes) {
  const QByteArray documents[] = {
      // Tolerated: other types where optional members go, unknown members, repeated members
      // (the last one counts), older layouts.
      "[" + record("") + "]",
      "[" + record(R"("meetingTitle": 5, "audioDurationSeconds": "12", "upload": [],
                     "edits": {}, "meetingTranscriptionStatus": "paused",
                     "meetingMinutesStatus": 1, "meetingMinutesTemplateV2": null,
                     "meetingMinutesTemplate": "topics")") +
          "]",
      "[" + record(R"("todos": [1, "a", null, {"x": "b"}, ["c"], "d"], "extra": {"a": [{"b": []}]},
                     "segments": [{"id": "s", "speakerId": "S1", "startTime": 1, "endTime": 2.5,
                     "text": "t", "more": [1, {"x": [2]}]}])") +
          "]",
      "[" + record(R"("mode": "x", "mode": "singleSpeaker", "segments": 5,
                     "segments": [], "upload": {"state": "uploaded"}, "upload": [1],
                     "todos": ["old"], "todos": ["new"])") +
          "]",
      "[" + record(R"("upload": {"state": "uploading", "serverItemID": 4, "attempts": 3.0,
                     "uploadedEditRevision": 1e300, "audioTranscodeFailures": -2,
                     "uploadedTextKinds": [1, "user_edited", {}, "asr_raw"],
                     "lastError": ["x"], "state": "failed", "unknown": {"deep": [[[]]]}})") +
          "]",
      "[" +
          record(
              R"("upload": {"uploadedTextKinds": "asr_raw"}, "audioDurationSeconds": 18446744073709551615)") +
          "]",
      "[" + record(R"("edits": [{"id": "e", "revision": 2.0, "editedAt": "2024-06-10 14:13:20+0800",
                     "text": "t", "editLatencyMS": 2.5, "source": "overlay_draft",
                     "baseTextHash": 7, "revision": 3}])") +
          "]",
      "[" + record(R"("audioDurationSeconds": 12, "id": 7, "id": "b")") + ", " + record("") + "]",
      "\xEF\xBB\xBF[]",
      "  [ ]  ",
      // Refused, each with the first failure in the order the reader takes things.
      "{}",
      R"({"a": [1, 2]})",
      "5",
      "[1]",
      "[[]]",
      "[" + record("") + ", 5, []]",
      "[" + record(R"("mode": "paused")") + "]",
      "[" + record(R"("createdAt": 5, "rawTranscript": 1)") + "]",
      "[" +
          record(
              R"("segments": [{"speakerId": "S", "startTime": "1", "endTime": 2, "text": ""}])") +
          "]",
      "[" + record(R"("segments": [5])") + "]",
      "[" + record(R"("segments": {})") + "]",
      "[" + record(R"("todos": "a")") + "]",
      "[" + record(R"("edits": [{"editedAt": "2024-06-10T06:13:20Z", "text": "t"}])") + "]",
      "[" + record(R"("edits": [{"revision": 1, "editedAt": "soon", "text": "t"}])") + "]",
      "[" +
          record(
              R"("edits": [{"revision": 9223372036854775807, "editedAt": "2024-06-10T06:13:20Z", "text": "t"}])") +
          "]",
      "[" + record(R"("edits": [{"revision": 1, "editedAt": "2024-06-10T06:13:20Z"}])") + "]",
      "[" + record(R"("edits": [[]])") + "]",
      "[" + record(R"("mode": "paused")") + ", " + record(R"("todos": 1)") + "]",
      // Syntax errors come first, wherever they are.
      "[" + record(R"("mode": "paused")") + ", {",
      "{} x",
      "[1,]",
      "[" + record(R"("audioDurationSeconds": 1e999)") + "]",
      "[\"\xFF\"]",
      "[\"\\ud800\"]",
      "",
      "[01]",
  };
  for (const QByteArray& document : documents) {
    SCOPED_TRACE(document.toStdString());
    const Outcome streamed = outcome(&HistoryStore::decode, document);
    const Outcome tree = outcome(&treeDecode, document);
    EXPECT_EQ(streamed.failure, tree.failure);
    EXPECT_EQ(streamed.records, tree.records);
    const Outcome fromDevice = outcome(&deviceDecode, document);
    EXPECT_EQ(fromDevice.failure, tree.failure);
    EXPECT_EQ(fromDevice.records, tree.records);
  }
}

}  // namespace
}  // namespace orvane
