/*
 * Turns history records to and from their JSON form and derives what is shown of them: the text,
 * the title and the user's corrections. Reading goes through HistoryRecordFields into fromFields,
 * which throws on the first bad required key and fills gaps among the optional ones, deriving both
 * meeting statuses from the texts when they are not given. Writing has two routes, toJson and
 * writeJson, which must keep the same keys and the same conditions for leaving one out.
 * Corrections never overwrite a transcript: they are appended as revisions tied to a fingerprint
 * of the base text, and displayText picks among them.
 */
#include "core/src/history/history_record.h"

#include <QRegularExpression>
#include <cmath>

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_record_fields.h"
#include "core/src/history/history_time.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/history/summary_lines.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// The highest revision among `edits` that pass `applies`; the earlier edit on ties.
template <typename Predicate>
std::optional<ContentEditRevision> highestRevision(const QList<ContentEditRevision>& edits,
                                                   Predicate applies) {
  // Points into `edits` while searching; the winner is copied out at the end, so the result does
  // not depend on the list's lifetime.
  const ContentEditRevision* best = nullptr;
  for (const ContentEditRevision& edit : edits) {
    // The strict comparison keeps the earlier edit on ties: revisions 1, 3, 3 give the second
    // element.
    if (applies(edit) && (!best || edit.revision > best->revision))
      best = &edit;
  }
  return best ? std::optional(*best) : std::nullopt;
}

// Every element of the list must be an object.
template <typename Fields>
Fields requireObjectElement(std::optional<Fields> element, const char* list) {
  if (!element) {
    throw HistoryDecodeException(u'"' + QString::fromLatin1(list) +
                                 QStringLiteral("\" holds an element that is not an object"));
  }
  return *std::move(element);
}

// Takes the first summary line that can serve as a title once its list decoration is stripped.
// Speaker labels, section headings and lines ending in a colon are passed over. Empty when no line
// qualifies, which displayTitle answers with its generic title.
QString titleFromSummary(const QString& summary) {
  for (const QString& rawLine : splitSummaryLines(summary)) {
    const QString line = stripListDecoration(rawLine);
    if (line.isEmpty() || !isUsableMeetingTitle(line) || isMinutesSectionHeading(line) ||
        endsWithColon(line)) {
      continue;
    }
    return line;
  }
  return {};
}

// The status of a record stored before the statuses were: a meeting with no transcript at all
// had not been transcribed; everything else had.
MeetingTranscriptionStatus impliedTranscriptionStatus(RecordingMode mode,
                                                      const QList<SpeakerSegment>& segments,
                                                      const QString& cleaned, const QString& raw) {
  // Trimmed, so texts of nothing but whitespace count as no transcript.
  const bool nothingTranscribed =
      segments.isEmpty() && cleaned.trimmed().isEmpty() && raw.trimmed().isEmpty();
  // A dictation counts as completed even with every text empty; only a meeting can be implied as
  // not started.
  return mode == RecordingMode::multiSpeaker && nothingTranscribed
             ? MeetingTranscriptionStatus::notStarted
             : MeetingTranscriptionStatus::completed;
}

// The counterpart for minutes: a meeting whose summary holds more than whitespace must have had
// them completed. To-dos alone do not count here.
MeetingMinutesStatus impliedMinutesStatus(RecordingMode mode, const QString& summary) {
  return mode == RecordingMode::multiSpeaker && !summary.trimmed().isEmpty()
             ? MeetingMinutesStatus::completed
             : MeetingMinutesStatus::notStarted;
}

// An unknown name gives none, just like an absent one, so fromFields falls back to the implied
// status instead of rejecting the record. The mode is stricter: there an unknown name throws.
template <typename E>
std::optional<E> optionalWireEnum(const std::optional<QString>& name) {
  return name ? fromWireName<E>(*name) : std::nullopt;
}

}  // namespace

// Returns a reference to a member, valid only while this record lives and that text is not
// changed. The test is for empty, not blank: a polished text of one space is still preferred to
// the raw transcript.
const QString& HistoryRecord::baseText() const {
  const QString& preferred = isMeeting() ? cleanedTranscript : optimizedText;
  return preferred.isEmpty() ? rawTranscript : preferred;
}

// Looks at every edit whatever base text it was made on, because makeEdit needs the highest number
// ever given, not the edit on show.
std::optional<ContentEditRevision> HistoryRecord::latestEdit() const {
  return highestRevision(edits, [](const ContentEditRevision&) { return true; });
}

// With edit 1 made on text A and edit 2 on text B, a record whose base text is A again gives edit
// 1 here, while latestEdit gives edit 2.
std::optional<ContentEditRevision> HistoryRecord::currentEdit() const {
  if (edits.isEmpty())
    return std::nullopt;
  // Taken once before the search, since it depends only on the base text and not on the edit
  // compared.
  const QString fingerprint = ContentEditRevision::fingerprintOf(baseText());
  return highestRevision(edits, [&fingerprint](const ContentEditRevision& edit) {
    return edit.baseTextHash.isEmpty() || edit.baseTextHash == fingerprint;
  });
}

QString HistoryRecord::displayText() const {
  if (const auto edit = currentEdit())
    return edit->text;
  return baseText();
}

QString HistoryRecord::displayTitle() const {
  if (!isMeeting())
    return QStringLiteral("Voice Input");
  // The title is shown trimmed, while the stored one keeps its whitespace.
  const QString title = meetingTitle.trimmed();
  if (isUsableMeetingTitle(title))
    return title;
  // Comes after the stored title, so a named meeting keeps its name while it is transcribed, and
  // before the summary, so a summary left from an earlier transcription gives no title meanwhile.
  if (meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
    return QStringLiteral("Meeting transcription");
  const QString fromSummary = titleFromSummary(summary);
  return fromSummary.isEmpty() ? QStringLiteral("Meeting") : fromSummary;
}

std::optional<ContentEditRevision> HistoryRecord::makeEdit(Instant now,
                                                           std::optional<Duration> latency,
                                                           const QString& text) const {
  QString trimmed = text.trimmed();
  // Compared with the text on show, not with the base text: typing the original transcript back
  // over a correction is therefore a change and makes a new edit.
  if (trimmed.isEmpty() || trimmed == displayText().trimmed())
    return std::nullopt;
  // The number follows the latest edit, not the current one, so it stays unique after the base
  // text was replaced. With edits 1 and 2 of which only 1 still applies, the new one is 3; the
  // first edit of a record is 1.
  const std::optional<ContentEditRevision> latest = latestEdit();
  // The fingerprint is of the base text even when the user corrected an earlier correction, so all
  // edits on one transcript stop applying together once it is replaced.
  return ContentEditRevision{
      .revision = (latest ? latest->revision : 0) + 1,
      .text = std::move(trimmed),
      .editedAt = truncateToSeconds(now),
      .editLatencyMS = ContentEditRevision::latencyMS(latency),
      .source = ContentEditSource::historyDetail,
      .baseTextHash = ContentEditRevision::fingerprintOf(baseText()),
  };
}

std::optional<HistoryRecord> HistoryRecord::withUserEdit(Instant now,
                                                         std::optional<Duration> latency,
                                                         const QString& text) const {
  std::optional<ContentEditRevision> edit = makeEdit(now, latency, text);
  if (!edit)
    return std::nullopt;
  // The change is made on a copy; this record keeps its edits and its upload state.
  HistoryRecord edited = *this;
  edited.edits.append(*std::move(edit));
  // Must go with the append: without it the new edit would be stored but its upload not queued
  // again.
  edited.upload.reenqueueForNewEdit();
  return edited;
}

// Builds the record as a JSON tree. A key added or changed here needs the same change in
// writeJson, whose output has to match, and in HistoryRecordFields to be read back.
nlohmann::json HistoryRecord::toJson() const {
  nlohmann::json segmentList = nlohmann::json::array();
  for (const SpeakerSegment& segment : segments)
    segmentList.push_back(segment.toJson());
  nlohmann::json todoList = nlohmann::json::array();
  for (const QString& todo : todos)
    todoList.push_back(todo);
  nlohmann::json editList = nlohmann::json::array();
  for (const ContentEditRevision& edit : edits)
    editList.push_back(edit.toJson());

  nlohmann::json json = {
      {"id", id},
      {"createdAt", formatRfc3339(createdAt)},
      {"mode", toWireName(mode)},
      {"rawTranscript", rawTranscript},
      {"optimizedText", optimizedText},
      {"cleanedTranscript", cleanedTranscript},
      {"segments", std::move(segmentList)},
      {"meetingTitle", meetingTitle},
      {"meetingTranscriptionStatus", toWireName(meetingTranscriptionStatus)},
      {"meetingTranscriptionError", meetingTranscriptionError},
      {"meetingMinutesStatus", toWireName(meetingMinutesStatus)},
      {"meetingMinutesTemplate", MeetingMinutesTemplateIds::legacyFallback(meetingMinutesTemplate)},
      {"meetingMinutesCustomPrompt", meetingMinutesCustomPrompt},
      {"meetingMinutesCustomTemplate", meetingMinutesCustomTemplate},
      {"meetingMinutesError", meetingMinutesError},
      {"summary", summary},
      {"todos", std::move(todoList)},
      {"audioFilePath", audioFilePath},
      {"upload", upload.toJson()},
      {"edits", std::move(editList)},
  };
  // Written only for template ids that need it. The plain key then holds a fallback id, and the
  // real one would be lost on the next read without this key.
  if (MeetingMinutesTemplateIds::needsV2(meetingMinutesTemplate))
    json["meetingMinutesTemplateV2"] = meetingMinutesTemplate;
  // JSON has no NaN or infinity, and 0 means no duration, so the key is left out in these cases;
  // fromFields reads its absence as 0.
  if (std::isfinite(audioDurationSeconds) && audioDurationSeconds > 0)
    json["audioDurationSeconds"] = audioDurationSeconds;
  return json;
}

// Writes each member directly, without building the tree of toJson first. Nothing sorts the keys
// here, so a new one must be put at its sorted place by hand.
void HistoryRecord::writeJson(PrettyJsonStream& out) const {
  // The keys in sorted order, as the deterministic form has them.
  out.beginObject();
  // The same condition as in toJson, or the two forms would differ for a record without a
  // duration.
  if (std::isfinite(audioDurationSeconds) && audioDurationSeconds > 0) {
    out.key("audioDurationSeconds");
    out.real(audioDurationSeconds);
  }
  out.key("audioFilePath");
  out.text(audioFilePath);
  out.key("cleanedTranscript");
  out.text(cleanedTranscript);
  out.key("createdAt");
  out.text(formatRfc3339(createdAt));
  out.key("edits");
  out.beginList();
  for (const ContentEditRevision& edit : edits)
    edit.writeJson(out);
  out.end();
  out.key("id");
  out.text(id);
  out.key("meetingMinutesCustomPrompt");
  out.text(meetingMinutesCustomPrompt);
  out.key("meetingMinutesCustomTemplate");
  out.text(meetingMinutesCustomTemplate);
  out.key("meetingMinutesError");
  out.text(meetingMinutesError);
  out.key("meetingMinutesStatus");
  out.text(toWireName(meetingMinutesStatus));
  out.key("meetingMinutesTemplate");
  out.text(MeetingMinutesTemplateIds::legacyFallback(meetingMinutesTemplate));
  // Follows the plain key directly, because a key that is the beginning of another sorts before
  // it.
  if (MeetingMinutesTemplateIds::needsV2(meetingMinutesTemplate)) {
    out.key("meetingMinutesTemplateV2");
    out.text(meetingMinutesTemplate);
  }
  out.key("meetingTitle");
  out.text(meetingTitle);
  out.key("meetingTranscriptionError");
  out.text(meetingTranscriptionError);
  out.key("meetingTranscriptionStatus");
  out.text(toWireName(meetingTranscriptionStatus));
  out.key("mode");
  out.text(toWireName(mode));
  out.key("optimizedText");
  out.text(optimizedText);
  out.key("rawTranscript");
  out.text(rawTranscript);
  out.key("segments");
  out.beginList();
  for (const SpeakerSegment& segment : segments)
    segment.writeJson(out);
  out.end();
  out.key("summary");
  out.text(summary);
  out.key("todos");
  out.beginList();
  for (const QString& todo : todos)
    out.text(todo);
  out.end();
  out.key("upload");
  upload.writeJson(out);
  // Closes the record object; the earlier calls to end each closed a list.
  out.end();
}

HistoryRecord HistoryRecord::fromJson(const nlohmann::json& map) {
  return fromFields(HistoryRecordFields::of(map));
}

// Takes the fields by value so that the texts and lists can be moved into the record rather than
// copied. Bad required members throw, while an optional one that is absent or unusable gets a
// default, except that a non-object among the edits throws too.
HistoryRecord HistoryRecord::fromFields(HistoryRecordFields fields) {
  // Required keys, in the order that decides which failure is reported.
  const QString modeName = requireText(std::move(fields.mode), "mode");
  const std::optional<RecordingMode> mode = fromWireName<RecordingMode>(modeName);
  if (!mode)
    throw HistoryDecodeException(QStringLiteral("unknown mode \"") + modeName + u'"');
  const Instant createdAt = requireDateText(fields.createdAt, "createdAt");
  QString rawTranscript = requireText(std::move(fields.rawTranscript), "rawTranscript");
  QString optimizedText = requireText(std::move(fields.optimizedText), "optimizedText");
  QString cleanedTranscript = requireText(std::move(fields.cleanedTranscript), "cleanedTranscript");
  auto segmentFields = requireListFound(std::move(fields.segments), "segments");
  // Reserved whole: a long history holds these lists as long as it is open.
  QList<SpeakerSegment> segments;
  segments.reserve(segmentFields.size());
  // One element that is not an object rejects the whole record; it is not skipped, as a non-text
  // to-do is.
  for (std::optional<SpeakerSegmentFields>& element : segmentFields)
    segments.append(
        SpeakerSegment::fromFields(requireObjectElement(std::move(element), "segments")));
  QString summary = requireText(std::move(fields.summary), "summary");
  QStringList todos = requireListFound(std::move(fields.todos), "todos");
  QString audioFilePath = requireText(std::move(fields.audioFilePath), "audioFilePath");

  // Optional keys.
  const auto transcriptionStatus =
      optionalWireEnum<MeetingTranscriptionStatus>(fields.meetingTranscriptionStatus);
  const auto minutesStatus = optionalWireEnum<MeetingMinutesStatus>(fields.meetingMinutesStatus);
  const std::optional<double> duration = fields.audioDurationSeconds;
  ContentUploadProgress upload;
  // Without an upload object the record keeps a default-constructed progress.
  if (fields.upload) {
    upload = ContentUploadProgress::fromFields(*std::move(fields.upload));
    // A process that ended during an upload leaves this state behind, and nothing continues it
    // after a restart. Reading is therefore not an exact inverse of writing: a record written as
    // `uploading` comes back as `pending`.
    if (upload.state == ContentUploadState::uploading)
      upload.state = ContentUploadState::pending;  // interrupted: try again
  }
  QList<ContentEditRevision> edits;
  if (fields.edits) {
    edits.reserve(fields.edits->size());
    for (std::optional<ContentEditFields>& element : *fields.edits)
      edits.append(
          ContentEditRevision::fromFields(requireObjectElement(std::move(element), "edits")));
  }
  // A newer template id is kept under its own key, beside its legacy fallback.
  QString minutesTemplate =
      fields.meetingMinutesTemplateV2
          ? *std::move(fields.meetingMinutesTemplateV2)
          : std::move(fields.meetingMinutesTemplate).value_or(MeetingMinutesTemplateIds::general);

  // Both implied statuses are worked out before the record is built, because the initialiser below
  // moves the segments and texts away. They are used only where the file gave no known status.
  const MeetingTranscriptionStatus impliedStatus =
      impliedTranscriptionStatus(*mode, segments, cleanedTranscript, rawTranscript);
  const MeetingMinutesStatus impliedMinutes = impliedMinutesStatus(*mode, summary);
  // A record without an id gets a new one at each read, so it is stable only once the record has
  // been written back. A duration that is not finite or not above 0 becomes 0.
  return HistoryRecord{
      .id = fields.id ? normalizeUuid(*fields.id) : newUuid(),
      .createdAt = createdAt,
      .mode = *mode,
      .rawTranscript = std::move(rawTranscript),
      .optimizedText = std::move(optimizedText),
      .cleanedTranscript = std::move(cleanedTranscript),
      .segments = std::move(segments),
      .meetingTitle = std::move(fields.meetingTitle).value_or(QString()),
      .meetingTranscriptionStatus = transcriptionStatus.value_or(impliedStatus),
      .meetingTranscriptionError = std::move(fields.meetingTranscriptionError).value_or(QString()),
      .meetingMinutesStatus = minutesStatus.value_or(impliedMinutes),
      .meetingMinutesTemplate = std::move(minutesTemplate),
      .meetingMinutesCustomPrompt =
          std::move(fields.meetingMinutesCustomPrompt).value_or(QString()),
      .meetingMinutesCustomTemplate =
          std::move(fields.meetingMinutesCustomTemplate).value_or(QString()),
      .meetingMinutesError = std::move(fields.meetingMinutesError).value_or(QString()),
      .summary = std::move(summary),
      .todos = std::move(todos),
      .audioFilePath = std::move(audioFilePath),
      .audioDurationSeconds = duration && std::isfinite(*duration) && *duration > 0 ? *duration : 0,
      .upload = std::move(upload),
      .edits = std::move(edits),
  };
}

QString HistoryRecord::toString() const {
  return QStringLiteral("HistoryRecord(") + id + QStringLiteral(", ") + toWireName(mode) +
         QStringLiteral(", ") + formatRfc3339(createdAt) + u')';
}

bool isUsableMeetingTitle(const QString& text) {
  const QString title = text.trimmed();
  // The space after the word matters: "Speaker A" is refused here, while "Speakerphone rollout"
  // passes.
  if (title.isEmpty() || title.toLower().startsWith(QLatin1String("speaker ")))
    return false;
  // Compiled once, on first use. Needs the capital S, digits and a colon, plain or full-width:
  // "S2: hello" is refused, "S3 migration plan" is not.
  static const QRegularExpression shortLabel(QStringLiteral("^S[0-9]+\\s*[:：]"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  // Catches labels the prefix test lets through because something other than a plain space follows
  // the word, such as a tab before "2:".
  static const QRegularExpression speakerLabel(
      QStringLiteral("^Speaker\\s+S?[0-9]+\\s*[:：]"),
      QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
  return !shortLabel.match(title).hasMatch() && !speakerLabel.match(title).hasMatch();
}

}  // namespace orvane
