/*
 * Reads, writes and describes one text correction, and computes the hash and latency values such a
 * correction carries. Reading runs from fromJson through ContentEditFields to fromFields, where
 * the checks are made, so both entry points accept and reject the same input. Writing exists
 * twice, as a JSON value and as a direct stream, and the two must be kept in step.
 */
#include "core/src/history/content_edit_revision.h"

#include <QCryptographicHash>
#include <limits>

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_record_fields.h"
#include "core/src/history/history_time.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::json ContentEditRevision::toJson() const {
  nlohmann::json json = {{"id", id},
                         {"revision", revision},
                         {"text", text},
                         {"editedAt", formatRfc3339(editedAt)},
                         {"source", toWireName(source)},
                         {"baseTextHash", baseTextHash}};
  if (editLatencyMS)
    json["editLatencyMS"] = *editLatencyMS;
  return json;
}

// Keys are written in alphabetical order, the order in which nlohmann::json keeps its object keys
// by default. A new key belongs at its sorted place here and also in toJson.
void ContentEditRevision::writeJson(PrettyJsonStream& out) const {
  out.beginObject();
  out.key("baseTextHash");
  out.text(baseTextHash);
  if (editLatencyMS) {
    out.key("editLatencyMS");
    out.integer(*editLatencyMS);
  }
  out.key("editedAt");
  out.text(formatRfc3339(editedAt));
  out.key("id");
  out.text(id);
  out.key("revision");
  out.integer(revision);
  out.key("source");
  out.text(toWireName(source));
  out.key("text");
  out.text(text);
  out.end();
}

ContentEditRevision ContentEditRevision::fromJson(const nlohmann::json& map) {
  return fromFields(ContentEditFields::of(map));
}

ContentEditRevision ContentEditRevision::fromFields(ContentEditFields fields) {
  if (!fields.revision)
    throw HistoryDecodeException(QStringLiteral("edit is missing \"revision\""));
  // The next edit takes the highest revision + 1, which must not wrap to a negative number.
  if (*fields.revision == std::numeric_limits<qint64>::max())
    throw HistoryDecodeException(QStringLiteral("edit \"revision\" is too large: ") +
                                 QString::number(*fields.revision));
  // A missing time and one that does not parse both end as none and give the same error below.
  const std::optional<Instant> editedAt =
      fields.editedAt ? parseIso8601(*fields.editedAt) : std::nullopt;
  if (!editedAt)
    throw HistoryDecodeException(QStringLiteral("edit is missing a valid \"editedAt\""));
  QString text = requireText(std::move(fields.text), "text");
  // An entry without an id gets a fresh one at each reading, so two readings of it do not compare
  // equal.
  return ContentEditRevision{
      .id = fields.id ? normalizeUuid(*fields.id) : newUuid(),
      .revision = *fields.revision,
      .text = std::move(text),
      .editedAt = *editedAt,
      .editLatencyMS = fields.editLatencyMS,
      .source = fields.source ? fromWireName<ContentEditSource>(*fields.source)
                                    .value_or(ContentEditSource::historyDetail)
                              : ContentEditSource::historyDetail,
      .baseTextHash = fields.baseTextHash.value_or(QString()),
  };
}

// Any change of encoding, digest or letter case would make new hashes differ from those already
// stored for the same text.
QString ContentEditRevision::fingerprintOf(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// For example 1499 µs gives 1 + 0 = 1 ms and 1500 µs gives 1 + 1 = 2 ms.
std::optional<qint64> ContentEditRevision::latencyMS(std::optional<Duration> latency) {
  if (!latency || latency->count() < 0)
    return std::nullopt;
  // Whole milliseconds from whole microseconds, exactly: halves go up (away from zero).
  const qint64 millis = latency->count() / 1000 + (latency->count() % 1000 >= 500 ? 1 : 0);
  // Tested after rounding, so 2147483647499 µs still gives 2147483647 ms while one microsecond
  // more rounds up to the limit and gives none.
  if (millis >= 2147483648LL)
    return std::nullopt;
  return millis;
}

QString ContentEditRevision::toString() const {
  return QStringLiteral("ContentEditRevision(rev ") + QString::number(revision) +
         QStringLiteral(", ") + toWireName(source) + u')';
}

}  // namespace orvane
