#include "core/src/history/history_document_reader.h"

#include <QFileDevice>
#include <QIODevice>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_record_fields.h"
#include "core/src/history/history_salvage.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

using Json = nlohmann::json;

// The longest damaged file read again whole to salvage what lies past its damage.
constexpr qint64 kLongestSalvaged = 256LL * 1024 * 1024;

// The members the record readers look at. Any other member is passed over.
enum class Field {
  unknown,
  // record
  id,
  createdAt,
  mode,
  rawTranscript,
  optimizedText,
  cleanedTranscript,
  segments,
  meetingTitle,
  meetingTranscriptionStatus,
  meetingTranscriptionError,
  meetingMinutesStatus,
  meetingMinutesTemplate,
  meetingMinutesTemplateV2,
  meetingMinutesCustomPrompt,
  meetingMinutesCustomTemplate,
  meetingMinutesError,
  summary,
  todos,
  audioFilePath,
  audioDurationSeconds,
  upload,
  edits,
  // segment (besides id)
  speakerId,
  startTime,
  endTime,
  text,
  // edit (besides id and text)
  revision,
  editedAt,
  editLatencyMS,
  source,
  baseTextHash,
  // upload
  state,
  serverItemID,
  serverAudioFileID,
  uploadedTextKinds,
  uploadedEditRevision,
  attempts,
  audioTranscodeFailures,
  lastError,
};

struct Name {
  std::string_view key;
  Field field;
};

constexpr std::array kRecordNames{
    Name{"id", Field::id},
    Name{"createdAt", Field::createdAt},
    Name{"mode", Field::mode},
    Name{"rawTranscript", Field::rawTranscript},
    Name{"optimizedText", Field::optimizedText},
    Name{"cleanedTranscript", Field::cleanedTranscript},
    Name{"segments", Field::segments},
    Name{"meetingTitle", Field::meetingTitle},
    Name{"meetingTranscriptionStatus", Field::meetingTranscriptionStatus},
    Name{"meetingTranscriptionError", Field::meetingTranscriptionError},
    Name{"meetingMinutesStatus", Field::meetingMinutesStatus},
    Name{"meetingMinutesTemplate", Field::meetingMinutesTemplate},
    Name{"meetingMinutesTemplateV2", Field::meetingMinutesTemplateV2},
    Name{"meetingMinutesCustomPrompt", Field::meetingMinutesCustomPrompt},
    Name{"meetingMinutesCustomTemplate", Field::meetingMinutesCustomTemplate},
    Name{"meetingMinutesError", Field::meetingMinutesError},
    Name{"summary", Field::summary},
    Name{"todos", Field::todos},
    Name{"audioFilePath", Field::audioFilePath},
    Name{"audioDurationSeconds", Field::audioDurationSeconds},
    Name{"upload", Field::upload},
    Name{"edits", Field::edits},
};

constexpr std::array kSegmentNames{
    Name{"id", Field::id},
    Name{"speakerId", Field::speakerId},
    Name{"startTime", Field::startTime},
    Name{"endTime", Field::endTime},
    Name{"text", Field::text},
};

constexpr std::array kEditNames{
    Name{"id", Field::id},
    Name{"revision", Field::revision},
    Name{"text", Field::text},
    Name{"editedAt", Field::editedAt},
    Name{"editLatencyMS", Field::editLatencyMS},
    Name{"source", Field::source},
    Name{"baseTextHash", Field::baseTextHash},
};

constexpr std::array kUploadNames{
    Name{"state", Field::state},
    Name{"serverItemID", Field::serverItemID},
    Name{"serverAudioFileID", Field::serverAudioFileID},
    Name{"uploadedTextKinds", Field::uploadedTextKinds},
    Name{"uploadedEditRevision", Field::uploadedEditRevision},
    Name{"attempts", Field::attempts},
    Name{"audioTranscodeFailures", Field::audioTranscodeFailures},
    Name{"lastError", Field::lastError},
};

template <std::size_t N>
Field fieldNamed(const std::array<Name, N>& names, std::string_view key) {
  for (const Name& name : names) {
    if (name.key == key)
      return name.field;
  }
  return Field::unknown;
}

// One member value as the parser hands it over: a string, or another scalar as a JSON value
// (a number, a boolean or null; no allocation). Read the way the field readers read a member.
struct Scalar {
  // Texts up to this many bytes are decoded on the stack.
  static constexpr qsizetype kStackTextBytes = 4096;

  const std::string* string = nullptr;
  const Json* other = nullptr;

  std::optional<QString> text() const {
    if (!string)
      return std::nullopt;
    // QString::fromUtf8 reserves a character for every byte: three times what a Chinese text
    // needs, held for as long as the history is, and a squeeze afterwards leaves a hole beside
    // every record. So a text is decoded on the stack and copied once at its own size (a byte
    // gives at most one UTF-16 unit); only a long one takes the way through the heap.
    const QByteArrayView bytes(string->data(), qsizetype(string->size()));
    if (bytes.size() > kStackTextBytes) {
      QString text = QString::fromUtf8(bytes);
      text.squeeze();
      return text;
    }
    // Left uninitialised (QChar's constructor would clear it for every text): the decoder
    // writes what the text is made of.
    std::array<char16_t, kStackTextBytes> units;
    auto* begin = reinterpret_cast<QChar*>(units.data());
    // A text that starts with a byte-order mark keeps it, as fromUtf8 keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(begin, bytes);
    return QString(begin, end - begin);
  }
  std::optional<double> number() const {
    return other && other->is_number() ? std::optional(other->get<double>()) : std::nullopt;
  }
  std::optional<qint64> integer() const { return other ? jsonInteger(*other) : std::nullopt; }
};

// Where the parser is: in the document, the list of records, a record, or one of its parts;
// `skip` is a value nobody reads (its contents are passed over).
enum class Place { records, record, segments, segment, todos, upload, kinds, edits, edit, skip };

// The parser's events turned into records (nlohmann's SAX interface).
class Reader {
 public:
  QList<HistoryRecord> finish() {
    if (notAnArray_)
      throw HistoryDecodeException(QStringLiteral("history.json is not a JSON array"));
    if (failure_)
      std::rethrow_exception(failure_);
    return squeezed();
  }

  // The records read so far (every one that could be read), and why the others could not.
  HistoryDocumentRead kept(QString syntaxError) {
    QString error = std::move(syntaxError);
    if (error.isEmpty() && notAnArray_)
      error = QStringLiteral("history.json is not a JSON array");
    if (error.isEmpty() && failure_) {
      try {
        std::rethrow_exception(failure_);
      } catch (const HistoryDecodeException& failure) {
        error = failure.message();
      }
    }
    return {squeezed(), std::move(error), skipped_};
  }

  bool null() { return scalar(Json()); }
  bool boolean(bool value) { return scalar(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return scalar(Json(value)); }
  bool string(std::string& value) {
    take(Scalar{&value, nullptr});
    return true;
  }
  bool binary(Json::binary_t&) { return scalar(Json()); }  // not in JSON text

  bool start_object(std::size_t) {
    open(true);
    return true;
  }
  bool start_array(std::size_t) {
    open(false);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& key) {
    switch (places_.back()) {
      case Place::record:
        field_ = fieldNamed(kRecordNames, key);
        break;
      case Place::segment:
        field_ = fieldNamed(kSegmentNames, key);
        break;
      case Place::edit:
        field_ = fieldNamed(kEditNames, key);
        break;
      case Place::upload:
        field_ = fieldNamed(kUploadNames, key);
        break;
      default:
        field_ = Field::unknown;
    }
    return true;
  }

  // A syntax error, with the parser's own message (the one nlohmann::json::parse throws).
  bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
    throw HistoryDecodeException(QString::fromUtf8(error.what()));
  }

 private:
  bool scalar(const Json& value) {
    take(Scalar{nullptr, &value});
    return true;
  }

  // A scalar where a value goes.
  void take(const Scalar& value) {
    if (places_.empty()) {
      notAnArray_ = true;
      return;
    }
    switch (places_.back()) {
      case Place::records:
        failRecord(QStringLiteral("history.json holds a record that is not an object"));
        break;
      case Place::record:
        assignRecordScalar(value);
        break;
      case Place::segments:
        currentRecord().segments->append(std::nullopt);
        break;
      case Place::segment:
        assignSegmentScalar(value);
        break;
      case Place::todos:
        if (auto text = value.text())
          currentRecord().todos->append(*std::move(text));
        break;
      case Place::upload:
        assignUploadScalar(value);
        break;
      case Place::kinds:
        if (auto text = value.text())
          currentRecord().upload->uploadedTextKinds.append(shared(*std::move(text)));
        break;
      case Place::edits:
        currentRecord().edits->append(std::nullopt);
        break;
      case Place::edit:
        assignEditScalar(value);
        break;
      case Place::skip:
        break;
    }
  }

  // A list (`object` false) or an object where a value goes: the place it opens.
  void open(bool object) { places_.push_back(opened(object)); }

  Place opened(bool object) {
    if (places_.empty()) {
      notAnArray_ = notAnArray_ || object;
      return object ? Place::skip : Place::records;
    }
    switch (places_.back()) {
      case Place::records:
        if (!object) {
          failRecord(QStringLiteral("history.json holds a record that is not an object"));
          return Place::skip;
        }
        record_ = HistoryRecordFields{};
        return Place::record;
      case Place::record:
        return openInRecord(object);
      case Place::segments:
        if (!object) {
          currentRecord().segments->append(std::nullopt);
          return Place::skip;
        }
        currentRecord().segments->append(SpeakerSegmentFields{});
        return Place::segment;
      case Place::edits:
        if (!object) {
          currentRecord().edits->append(std::nullopt);
          return Place::skip;
        }
        currentRecord().edits->append(ContentEditFields{});
        return Place::edit;
      case Place::segment:
        assignSegmentScalar(Scalar{});
        return Place::skip;
      case Place::edit:
        assignEditScalar(Scalar{});
        return Place::skip;
      case Place::upload:
        if (!object && field_ == Field::uploadedTextKinds) {
          currentRecord().upload->uploadedTextKinds.clear();
          return Place::kinds;
        }
        assignUploadScalar(Scalar{});
        return Place::skip;
      case Place::todos:
      case Place::kinds:
      case Place::skip:
        return Place::skip;
    }
    return Place::skip;
  }

  Place openInRecord(bool object) {
    HistoryRecordFields& record = currentRecord();
    if (object && field_ == Field::upload) {
      record.upload = ContentUploadFields{};
      return Place::upload;
    }
    if (!object && field_ == Field::segments) {
      record.segments.emplace();
      return Place::segments;
    }
    if (!object && field_ == Field::todos) {
      record.todos.emplace();
      return Place::todos;
    }
    if (!object && field_ == Field::edits) {
      record.edits.emplace();
      return Place::edits;
    }
    assignRecordScalar(Scalar{});  // a list or object where something else belongs
    return Place::skip;
  }

  bool close() {
    const Place closed = places_.back();
    places_.pop_back();
    // Records after one that cannot be read are still read: a damaged file keeps them.
    if (closed == Place::record) {
      try {
        records_.append(HistoryRecord::fromFields(*std::move(record_)));
        shareKinds(records_.last().upload.uploadedTextKinds);
      } catch (const HistoryDecodeException&) {
        ++skipped_;
        if (!failure_)
          failure_ = std::current_exception();
      }
    }
    return true;
  }

  void failRecord(const QString& message) {
    ++skipped_;
    if (!failure_)
      failure_ = std::make_exception_ptr(HistoryDecodeException(message));
  }

  HistoryRecordFields& currentRecord() { return *record_; }

  // The member of the open record, segment, edit or upload that `field_` names takes `value`
  // (every later member of the same name replaces an earlier one, as in a parsed object).
  void assignRecordScalar(const Scalar& value) {
    HistoryRecordFields& r = currentRecord();
    switch (field_) {
      case Field::id:
        r.id = value.text();
        break;
      case Field::createdAt:
        r.createdAt = value.text();
        break;
      case Field::mode:
        r.mode = value.text();
        break;
      case Field::rawTranscript:
        r.rawTranscript = value.text();
        break;
      case Field::optimizedText:
        r.optimizedText = value.text();
        break;
      case Field::cleanedTranscript:
        r.cleanedTranscript = value.text();
        break;
      case Field::segments:
        r.segments.reset();
        break;
      case Field::meetingTitle:
        r.meetingTitle = value.text();
        break;
      case Field::meetingTranscriptionStatus:
        r.meetingTranscriptionStatus = value.text();
        break;
      case Field::meetingTranscriptionError:
        r.meetingTranscriptionError = value.text();
        break;
      case Field::meetingMinutesStatus:
        r.meetingMinutesStatus = value.text();
        break;
      case Field::meetingMinutesTemplate:
        r.meetingMinutesTemplate = sharedText(value);
        break;
      case Field::meetingMinutesTemplateV2:
        r.meetingMinutesTemplateV2 = sharedText(value);
        break;
      case Field::meetingMinutesCustomPrompt:
        r.meetingMinutesCustomPrompt = value.text();
        break;
      case Field::meetingMinutesCustomTemplate:
        r.meetingMinutesCustomTemplate = value.text();
        break;
      case Field::meetingMinutesError:
        r.meetingMinutesError = value.text();
        break;
      case Field::summary:
        r.summary = value.text();
        break;
      case Field::todos:
        r.todos.reset();
        break;
      case Field::audioFilePath:
        r.audioFilePath = value.text();
        break;
      case Field::audioDurationSeconds:
        r.audioDurationSeconds = value.number();
        break;
      case Field::upload:
        r.upload.reset();
        break;
      case Field::edits:
        r.edits.reset();
        break;
      default:
        break;
    }
  }

  void assignSegmentScalar(const Scalar& value) {
    SpeakerSegmentFields& s = *currentRecord().segments->last();
    switch (field_) {
      case Field::id:
        s.id = value.text();
        break;
      case Field::speakerId:
        s.speakerId = sharedText(value);
        break;
      case Field::startTime:
        s.startTime = value.number();
        break;
      case Field::endTime:
        s.endTime = value.number();
        break;
      case Field::text:
        s.text = value.text();
        break;
      default:
        break;
    }
  }

  void assignEditScalar(const Scalar& value) {
    ContentEditFields& e = *currentRecord().edits->last();
    switch (field_) {
      case Field::id:
        e.id = value.text();
        break;
      case Field::revision:
        e.revision = value.integer();
        break;
      case Field::text:
        e.text = value.text();
        break;
      case Field::editedAt:
        e.editedAt = value.text();
        break;
      case Field::editLatencyMS:
        e.editLatencyMS = value.integer();
        break;
      case Field::source:
        e.source = value.text();
        break;
      case Field::baseTextHash:
        e.baseTextHash = value.text();
        break;
      default:
        break;
    }
  }

  void assignUploadScalar(const Scalar& value) {
    ContentUploadFields& u = *currentRecord().upload;
    switch (field_) {
      case Field::state:
        u.state = value.text();
        break;
      case Field::serverItemID:
        u.serverItemID = value.text();
        break;
      case Field::serverAudioFileID:
        u.serverAudioFileID = value.text();
        break;
      case Field::uploadedTextKinds:
        u.uploadedTextKinds.clear();  // not a list: no kinds
        break;
      case Field::uploadedEditRevision:
        u.uploadedEditRevision = value.integer();
        break;
      case Field::attempts:
        u.attempts = value.integer();
        break;
      case Field::audioTranscodeFailures:
        u.audioTranscodeFailures = value.integer();
        break;
      case Field::lastError:
        u.lastError = value.text();
        break;
      default:
        break;
    }
  }

  // The list without the room its growth left, which a long history would keep for good.
  QList<HistoryRecord> squeezed() {
    records_.squeeze();
    return std::move(records_);
  }

  // Texts that most records repeat (speakers, upload kinds, templates) are held once: a long
  // history would otherwise keep a copy of "Speaker 1" in every segment.
  QString shared(QString text) {
    if (text.size() > kSharedTextLength)
      return text;
    if (const auto found = shared_.constFind(text); found != shared_.cend())
      return *found;
    if (shared_.size() < kSharedTexts)
      shared_.insert(text);
    return text;
  }
  std::optional<QString> sharedText(const Scalar& value) {
    std::optional<QString> text = value.text();
    if (text)
      text = shared(*std::move(text));
    return text;
  }

  // Records uploaded alike hold one list of their kinds: a few combinations over a long history.
  void shareKinds(UploadedTextKinds& kinds) {
    if (kinds.empty())
      return;
    for (const UploadedTextKinds& known : sharedKinds_) {
      if (known == kinds) {
        kinds = known;
        return;
      }
    }
    if (qsizetype(sharedKinds_.size()) < kSharedKindLists)
      sharedKinds_.push_back(kinds);
  }

  static constexpr qsizetype kSharedTextLength = 32;
  static constexpr qsizetype kSharedTexts = 256;
  static constexpr qsizetype kSharedKindLists = 16;

  std::vector<Place> places_;
  Field field_ = Field::unknown;  // the member whose value comes next
  std::optional<HistoryRecordFields> record_;
  QList<HistoryRecord> records_;
  QSet<QString> shared_;
  std::vector<UploadedTextKinds> sharedKinds_;
  std::exception_ptr failure_;  // the first record in order that cannot be read
  qsizetype skipped_ = 0;       // records that could not be read
  bool notAnArray_ = false;
};

// A device's bytes one at a time for the parser, read in pieces through one buffer. Copies
// of an iterator share the reading; the default one is the end.
class DeviceChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  struct Reading {
    static constexpr qint64 kPieceBytes = 256 * 1024;  // stays in the processor's cache

    QIODevice* device;
    QByteArray buffer = QByteArray(kPieceBytes, Qt::Uninitialized);
    qint64 length = 0;
    qint64 at = 0;
    qint64 total = 0;
    bool ended = false;

    // Whether a byte is at `at`, reading the next piece when the buffer is used up.
    bool available() {
      if (at < length)
        return true;
      if (ended)
        return false;
      const qint64 read = device->read(buffer.data(), kPieceBytes);
      if (read < 0) {
        ended = true;
        throw FileIoException(QStringLiteral("cannot read history.json: ") + device->errorString());
      }
      at = 0;
      length = read;
      total += read;
      ended = read == 0;
      return read > 0;
    }
  };

  DeviceChars() = default;
  explicit DeviceChars(Reading& reading) : reading_(&reading) {}

  const char& operator*() const { return reading_->buffer.constData()[reading_->at]; }
  DeviceChars& operator++() {
    ++reading_->at;
    return *this;
  }
  DeviceChars operator++(int) {
    DeviceChars before = *this;
    ++reading_->at;
    return before;
  }
  // Only ever compared with the end.
  bool operator==(const DeviceChars& other) const { return atEnd() == other.atEnd(); }

 private:
  bool atEnd() const { return !reading_ || !reading_->available(); }

  Reading* reading_ = nullptr;
};

}  // namespace

QList<HistoryRecord> readHistoryDocument(const QByteArray& utf8) {
  Reader reader;
  Json::sax_parse(utf8.cbegin(), utf8.cend(), &reader);
  return reader.finish();
}

QList<HistoryRecord> readHistoryDocument(QIODevice& source, qint64* bytesRead) {
  DeviceChars::Reading reading{&source};
  Reader reader;
  try {
    Json::sax_parse(DeviceChars(reading), DeviceChars(), &reader);
  } catch (...) {
    if (bytesRead)
      *bytesRead = reading.total;
    throw;
  }
  if (bytesRead)
    *bytesRead = reading.total;
  return reader.finish();
}

HistoryDocumentRead readWholeRecords(QIODevice& source, qint64* bytesRead) {
  DeviceChars::Reading reading{&source};
  Reader reader;
  QString syntaxError;
  try {
    Json::sax_parse(DeviceChars(reading), DeviceChars(), &reader);
  } catch (const HistoryDecodeException& error) {
    syntaxError = error.message();
  } catch (...) {
    if (bytesRead)
      *bytesRead = reading.total;
    throw;
  }
  if (bytesRead)
    *bytesRead = reading.total;
  HistoryDocumentRead kept = reader.kept(syntaxError);
  // Past a syntax error the records after it are still there: read again, element by element.
  // Only a damaged file is held whole for that, and only one of a size a history can have.
  if (syntaxError.isEmpty() || source.isSequential() || source.size() > kLongestSalvaged ||
      !source.seek(0))
    return kept;
  const QByteArray document = source.readAll();
  if (const auto* file = qobject_cast<const QFileDevice*>(&source);
      file != nullptr && file->error() != QFileDevice::NoError)
    return kept;
  HistoryDocumentRead salvaged = salvageHistoryRecords(document);
  if (salvaged.records.isEmpty() && salvaged.skipped == 0)
    return kept;  // not a list of records as written here
  if (salvaged.records.size() > kept.records.size()) {
    salvaged.error = std::move(syntaxError);
    return salvaged;
  }
  kept.skipped = std::max(kept.skipped, salvaged.skipped);
  return kept;
}

}  // namespace orvane
