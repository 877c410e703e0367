/*
 * Converts a speaker segment to and from JSON and hashes it; writing and reading share the same
 * four keys, which must stay in step.
 */
#include "core/src/voice/minutes_speaker_segment.h"

#include <QHashFunctions>

#include "core/src/api/json_field_exception.h"
#include "core/src/api/json_map_reader.h"

namespace orvane {
namespace {

double requireNumber(const nlohmann::json& object, const char* key) {
  // A required member, so missing and mistyped read alike (JsonMapReader's rule).
  const auto member = object.find(key);
  // Integers and reals both pass, so 3 reads as 3.0, while the string "3" is refused like an
  // absent key.
  if (member == object.end() || !member->is_number())
    throw JsonFieldException(QStringLiteral("缺少字段 ") + QLatin1String(key));
  return member->get<double>();
}

}  // namespace

nlohmann::ordered_json MinutesSpeakerSegment::toJson() const {
  // ordered_json keeps insertion order, so the assignments below fix the order of the members in
  // the output.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["speaker_id"] = speakerId.toStdString();
  object["text"] = text.toStdString();
  object["start"] = start;
  object["end"] = end;
  return object;
}

MinutesSpeakerSegment MinutesSpeakerSegment::fromJson(const nlohmann::json& object) {
  const JsonMapReader reader(object);
  MinutesSpeakerSegment segment;
  segment.speakerId = reader.requireString("speaker_id");
  segment.text = reader.requireString("text");
  segment.start = requireNumber(object, "start");
  segment.end = requireNumber(object, "end");
  return segment;
}

size_t qHash(const MinutesSpeakerSegment& segment, size_t seed) noexcept {
  // Hashes the same four fields that operator== compares, so equal segments get equal hashes, as
  // QHash and QSet require.
  return qHashMulti(seed, segment.speakerId, segment.text, segment.start, segment.end);
}

}  // namespace orvane
