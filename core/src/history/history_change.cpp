/*
 * Builds changes and replays them onto a list of records. Each change works on the list as the one
 * before left it, so their order decides the result.
 */
#include "core/src/history/history_change.h"

namespace orvane {

HistoryChange HistoryChange::put(HistoryRecord record) {
  HistoryChange change;
  change.kind = Kind::put;
  change.record = std::move(record);
  return change;
}

HistoryChange HistoryChange::remove(QString id) {
  HistoryChange change;
  change.kind = Kind::remove;
  change.id = std::move(id);
  return change;
}

HistoryChange HistoryChange::clear() {
  // A default change already has the kind clear.
  return HistoryChange{};
}

void applyHistoryChanges(QList<HistoryRecord>& records, const QList<HistoryChange>& changes) {
  // Searched anew for each change, because prepending and removing shift the positions.
  const auto indexOf = [&records](const QString& id) -> qsizetype {
    for (qsizetype i = 0; i < records.size(); ++i)
      if (records.at(i).id == id)
        return i;
    return -1;
  };
  for (const HistoryChange& change : changes) {
    switch (change.kind) {
      case HistoryChange::Kind::put: {
        // A known id keeps its position; new ids A and then B leave B in front.
        const qsizetype at = indexOf(change.record.id);
        if (at >= 0)
          records[at] = change.record;
        else
          records.prepend(change.record);
        break;
      }
      case HistoryChange::Kind::remove:
        if (const qsizetype at = indexOf(change.id); at >= 0)
          records.removeAt(at);
        break;
      case HistoryChange::Kind::clear:
        records.clear();
        break;
    }
  }
}

}  // namespace orvane
