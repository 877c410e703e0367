#include "core/src/history/content_edit_revision.h"

#include <QCryptographicHash>
#include <limits>

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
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

ContentEditRevision ContentEditRevision::fromJson(const nlohmann::json &map) {
  const std::optional<qint64> revision = optionalInt(map, "revision");
  if (!revision)
    throw HistoryDecodeException(
        QStringLiteral("edit is missing \"revision\""));
  // The next edit takes the highest revision + 1, which must not wrap to a
  // negative number.
  if (*revision == std::numeric_limits<qint64>::max())
    throw HistoryDecodeException(
        QStringLiteral("edit \"revision\" is too large: ") +
        QString::number(*revision));
  const std::optional<Instant> editedAt = optionalDate(map, "editedAt");
  if (!editedAt)
    throw HistoryDecodeException(
        QStringLiteral("edit is missing a valid \"editedAt\""));
  const std::optional<QString> storedId = optionalString(map, "id");
  QString text = requireString(map, "text");
  const std::optional<QString> source = optionalString(map, "source");
  return ContentEditRevision{
      .id = storedId ? normalizeUuid(*storedId) : newUuid(),
      .revision = *revision,
      .text = std::move(text),
      .editedAt = *editedAt,
      .editLatencyMS = optionalInt(map, "editLatencyMS"),
      .source = source ? fromWireName<ContentEditSource>(*source).value_or(
                             ContentEditSource::historyDetail)
                       : ContentEditSource::historyDetail,
      .baseTextHash = optionalString(map, "baseTextHash").value_or(QString()),
  };
}

QString ContentEditRevision::fingerprintOf(const QString &text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)
          .toHex());
}

std::optional<qint64>
ContentEditRevision::latencyMS(std::optional<Duration> latency) {
  if (!latency || latency->count() < 0)
    return std::nullopt;
  // Whole milliseconds from whole microseconds, exactly: halves go up (away
  // from zero).
  const qint64 millis =
      latency->count() / 1000 + (latency->count() % 1000 >= 500 ? 1 : 0);
  if (millis >= 2147483648LL)
    return std::nullopt;
  return millis;
}

QString ContentEditRevision::toString() const {
  return QStringLiteral("ContentEditRevision(rev ") +
         QString::number(revision) + QStringLiteral(", ") + toWireName(source) +
         u')';
}

} // namespace orvane
