#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "core/src/capture/entry_item.h"
#include "core/src/util/instant.h"

namespace orvane {

// The older files that "entries.json" replaced: "todos.json" ({"todos": [...]}) and
// "memos.json" ({"memos": [...]}) in the application-data folder.
struct LegacyEntries {
  // Notes from the memos, to-dos from the todos, in reading order (todos first); an id seen
  // before is skipped.
  QList<EntryItem> entries;
  // Files that could not be read, or held items that could not be read, with the reason: the
  // rest of them was still migrated.
  struct Problem {
    QString path;
    QString reason;
    bool operator==(const Problem&) const = default;
  };
  QList<Problem> problems;
};

// Reads both older files (a missing one is skipped). Never throws.
LegacyEntries readLegacyEntries(const QString& folder, const QTimeZone& localZone, Instant now);

}  // namespace orvane
