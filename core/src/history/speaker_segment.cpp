#include "core/src/history/speaker_segment.h"

#include <cmath>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

double requireNumber(const nlohmann::json& map, std::string_view key) {
  if (const auto number = optionalDouble(map, key))
    return *number;
  throw HistoryDecodeException(QStringLiteral("missing or non-numeric key \"") +
                               QString::fromLatin1(key.data(), qsizetype(key.size())) + u'"');
}

// mm:ss of a time in seconds; beyond any real recording length the minutes just grow.
QString minutesAndSeconds(double seconds) {
  // Whole seconds; 1e15 s keeps the arithmetic exact and is far beyond any recording.
  const qint64 whole =
      std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, 1e15))) : 0;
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

SpeakerSegment SpeakerSegment::fromJson(const nlohmann::json& map) {
  const std::optional<QString> storedId = optionalString(map, "id");
  QString speakerId = requireString(map, "speakerId");
  const double startTime = requireNumber(map, "startTime");
  const double endTime = requireNumber(map, "endTime");
  QString text = requireString(map, "text");
  return SpeakerSegment{
      .id = storedId ? normalizeUuid(*storedId) : newUuid(),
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
  return QStringLiteral("SpeakerSegment(") + speakerId + QStringLiteral(", ") + timeRangeLabel() +
         QStringLiteral(", ") + QString::number(text.size()) + QStringLiteral(" chars)");
}

}  // namespace orvane
