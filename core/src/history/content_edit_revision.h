#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/content_edit_source.h"
#include "core/src/history/history_uuid.h"
#include "core/src/util/instant.h"

namespace orvane {

class PrettyJsonStream;
struct ContentEditFields;

// One correction the user made to a record's text.
struct ContentEditRevision {
  QString id = newUuid();
  // 1 for a record's first edit, then the highest existing revision + 1.
  qint64 revision = 0;
  QString text;                         // trimmed
  Instant editedAt{};                   // UTC, whole seconds
  std::optional<qint64> editLatencyMS;  // how long the user took, when known
  ContentEditSource source = ContentEditSource::historyDetail;
  // Lower-case hex SHA-256 of the text the edit was based on; empty matches any base text.
  QString baseTextHash;

  bool operator==(const ContentEditRevision&) const = default;

  // {"id", "revision", "text", "editedAt", "editLatencyMS" (only when known), "source",
  // "baseTextHash"}.
  nlohmann::json toJson() const;
  // The same object written straight to `out`.
  void writeJson(PrettyJsonStream& out) const;
  // Reads "revision" and "editedAt" (both required), "id", "text" (required), "editLatencyMS",
  // "source" (anything but "overlay_draft" is historyDetail) and "baseTextHash". Throws
  // HistoryDecodeException `edit is missing "revision"`, `edit "revision" is too large: <n>`
  // (the largest integer, after which no edit could follow), `edit is missing a valid
  // "editedAt"` or the strict readers' message for "text".
  static ContentEditRevision fromJson(const nlohmann::json& map);
  // The same reading of members already taken from the object.
  static ContentEditRevision fromFields(ContentEditFields fields);

  // Lower-case hex SHA-256 of the text's UTF-8 bytes (64 characters).
  static QString fingerprintOf(const QString& text);
  // The latency in whole milliseconds, halves away from zero; none without a duration, for a
  // negative one, or from 2^31 ms on.
  static std::optional<qint64> latencyMS(std::optional<Duration> latency);

  // "ContentEditRevision(rev <revision>, <source wire name>)".
  QString toString() const;
};

}  // namespace orvane
