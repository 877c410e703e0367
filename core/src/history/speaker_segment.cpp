/*
 * Converts a speaker segment to and from JSON and gives it short labels for display and logs.
 * Writing has two routes with the same five keys: a JSON value, or direct output to a stream.
 * Reading goes through SpeakerSegmentFields, and fromFields then checks the required fields and
 * builds the segment.
 */
#include "core/src/history/speaker_segment.h"

#include <cmath>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_record_fields.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// Turns an absent number into an exception that names the key, so a bad segment is not read with a
// time of zero.
double requireNumber(std::optional<double> number, std::string_view key) {
  if (number)
    return *number;
  throw HistoryDecodeException(QStringLiteral("missing or non-numeric key \"") +
                               QString::fromLatin1(key.data(), qsizetype(key.size())) + u'"');
}

// mm:ss of a time in seconds; beyond any real recording length the minutes just grow.
QString minutesAndSeconds(double seconds) {
  // Whole seconds; 1e15 s keeps the arithmetic exact and is far beyond any recording.
  const qint64 whole =
      std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, 1e15))) : 0;
  // Padding fills up to two digits and never cuts: 65.9 s gives 01:05, and 6000 s gives 100:00.
  return QString::number(whole / 60).rightJustified(2, u'0') + u':' +
         QString::number(whole % 60).rightJustified(2, u'0');
}

}  // namespace

nlohmann::json SpeakerSegment::toJson() const {
  return {{"id", id},
          {"speakerId", speakerId},
          {"startTime", startTime},
          {"endTime", endTime},
          {"text", text}};
}

// The stream does not sort, so the keys are written here in ascending order; a new field must go
// in at its sorted place.
void SpeakerSegment::writeJson(PrettyJsonStream& out) const {
  out.beginObject();
  out.key("endTime");
  out.real(endTime);
  out.key("id");
  out.text(id);
  out.key("speakerId");
  out.text(speakerId);
  out.key("startTime");
  out.real(startTime);
  out.key("text");
  out.text(text);
  out.end();
}

SpeakerSegment SpeakerSegment::fromJson(const nlohmann::json& map) {
  return fromFields(SpeakerSegmentFields::of(map));
}

SpeakerSegment SpeakerSegment::fromFields(SpeakerSegmentFields fields) {
  QString speakerId = requireText(std::move(fields.speakerId), "speakerId");
  const double startTime = requireNumber(fields.startTime, "startTime");
  const double endTime = requireNumber(fields.endTime, "endTime");
  QString text = requireText(std::move(fields.text), "text");
  // Only the id may be missing. It then gets a fresh UUID, so reading the same map twice gives two
  // different ids.
  return SpeakerSegment{
      .id = fields.id ? normalizeUuid(*fields.id) : newUuid(),
      .speakerId = std::move(speakerId),
      .startTime = startTime,
      .endTime = endTime,
      .text = std::move(text),
  };
}

QString SpeakerSegment::timeRangeLabel() const {
  return minutesAndSeconds(startTime) + u'-' + minutesAndSeconds(endTime);
}

QString SpeakerSegment::toString() const {
  // Gives the length of the text, not the text itself, which keeps what was said out of the
  // description.
  return QStringLiteral("SpeakerSegment(") + speakerId + QStringLiteral(", ") + timeRangeLabel() +
         QStringLiteral(", ") + QString::number(text.size()) + QStringLiteral(" chars)");
}

}  // namespace orvane
