/*
 * Rebuilds the stored records by decoding the history file and applying the journal's changes to
 * the result.
 */
#include "tests/support/stored_history.h"

#include <QFile>

#include "core/src/history/history_change.h"
#include "core/src/history/history_journal.h"
#include "core/src/history/history_store.h"

namespace orvane::test {

QList<HistoryRecord> storedHistory(const QString& historyPath) {
  const QList<HistoryChange> journal =
      HistoryJournal::read(HistoryJournal::pathFor(historyPath)).changes;
  QList<HistoryRecord> records;
  QFile file(historyPath);
  // A file that cannot be opened counts as empty, leaving the records to the journal alone.
  if (file.open(QIODevice::ReadOnly))
    records = HistoryStore::decode(file.readAll());
  applyHistoryChanges(records, journal);
  return records;
}

}  // namespace orvane::test
