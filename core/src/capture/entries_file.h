#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/util/instant.h"

namespace orvane {

// "entries.json": {"version":2,"entries":[...],"pendingCancellations":[...]}, compact UTF-8
// JSON, every key written (absent values as null), times in UTC with a fraction.
namespace entries_file {

inline constexpr int kCurrentVersion = 2;
inline const QString kFileName = QStringLiteral("entries.json");
// The one-time copy of a version 1 file.
inline const QString kVersion1BackupName = QStringLiteral("entries.json.pre-vantrel");

struct Document {
  int version = kCurrentVersion;
  QList<EntryItem> entries;  // newest first
  // Entry ids whose system notification still has to be cancelled.
  QStringList pendingCancellations;

  bool operator==(const Document&) const = default;
};

QByteArray encode(const QList<EntryItem>& entries, const QStringList& pendingCancellations);

// Reads version 1 or 2; throws EntryFormatException. A null value reads as an absent one;
// times without a zone are read in `localZone`; an absent update time reads as `now`.
Document decode(const QByteArray& bytes, const QTimeZone& localZone, Instant now);

// An ISO 8601 time: a date, optionally "T" or a space and a time with an optional fraction,
// optionally "Z" or a numeric offset; without a zone it is local time in `localZone`.
std::optional<Instant> parseTime(const QString& text, const QTimeZone& localZone);

nlohmann::ordered_json entryToJson(const EntryItem& entry);
// Throws EntryFormatException.
EntryItem entryFromJson(const nlohmann::json& object, const QTimeZone& localZone, Instant now);

}  // namespace entries_file
}  // namespace orvane
