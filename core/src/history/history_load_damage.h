#pragma once

#include <QString>

namespace orvane {

// A history file that could be read only in part (cut off, overwritten in places, not a list of
// records): what the start kept of it, and where the file as it was lies now.
struct HistoryLoadDamage {
  qsizetype keptRecords = 0;
  // The copy set aside beside the history; empty when it could not be made (the file is then
  // left as it is, and not rewritten until the copy exists).
  QString copyPath;
  QString historyPath;
  // Records of the file that could not be read (at least one for every damaged place).
  qsizetype skippedRecords = 0;

  // The copy, or the history file itself while there is none.
  const QString& preservedAt() const { return copyPath.isEmpty() ? historyPath : copyPath; }

  bool operator==(const HistoryLoadDamage&) const = default;
};

}  // namespace orvane
