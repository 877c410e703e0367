#pragma once

#include <QList>
#include <QString>

#include "core/src/history/history_record.h"

namespace orvane {

// One change of the history list, as the journal beside the file keeps it: a record stored (in
// its place, or in front when the list has none of its id), a record removed, or every record
// removed.
struct HistoryChange {
  enum class Kind { put, remove, clear };

  Kind kind = Kind::clear;
  HistoryRecord record;  // put: the record as stored
  QString id;            // remove: the id of the record removed

  static HistoryChange put(HistoryRecord record);
  static HistoryChange remove(QString id);
  static HistoryChange clear();
};

// Applies `changes` in order. Applying them again to a list that already holds some of them
// gives the same list (ids are unique and a removed one never comes back), so a journal whose
// changes the file partly holds already is replayed whole.
void applyHistoryChanges(QList<HistoryRecord>& records, const QList<HistoryChange>& changes);

}  // namespace orvane
