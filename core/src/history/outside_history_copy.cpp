/*
 * Compares the history file on disk with the ids already held elsewhere and copies the file aside
 * when it has a record of its own. The snapshot is taken once, so the bytes examined are the bytes
 * copied. Either failure, reading or copying, comes back in the result instead of being thrown.
 */
#include "core/src/history/outside_history_copy.h"

#include <QBuffer>
#include <cerrno>

#include "core/src/history/backup_paths.h"
#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

OutsideHistoryCopy copyOutsideHistory(const QString& historyPath,
                                      const QList<HistoryRecord>& records,
                                      const QSet<QString>& keptAside, Instant now) {
  OutsideHistoryCopy copy;
  FileSnapshot file = readFileSnapshot(historyPath);
  if (!file.exists)
    return copy;
  if (!file.error.isEmpty()) {
    copy.error = file.error;
    copy.errorNumber = EIO;
    return copy;
  }
  QBuffer source(&file.bytes);
  source.open(QIODevice::ReadOnly);
  const HistoryDocumentRead read = readWholeRecords(source);
  QSet<QString> listed;
  listed.reserve(records.size());
  for (const HistoryRecord& record : records)
    listed.insert(record.id);
  // With `records` holding a, `keptAside` holding b and the file holding a, b and c, only c ends
  // up in `ids`.
  for (const HistoryRecord& record : read.records) {
    if (!listed.contains(record.id) && !keptAside.contains(record.id))
      copy.ids.insert(record.id);
  }
  if (copy.ids.isEmpty())
    return copy;
  const QString path =
      freeBackupPath(historyPath + QLatin1String(kOverwrittenCopyInfix) + backupStamp(now), now);
  try {
    atomicWriteBytesNow(path, file.bytes);
    copy.copyPath = path;
  } catch (const FileIoException& failure) {
    // Nothing was saved, so no id may be reported as kept.
    copy.ids.clear();
    copy.error = QString::fromUtf8(failure.what());
    copy.errorNumber = failure.errorNumber() != 0 ? failure.errorNumber() : EIO;
  }
  return copy;
}

}  // namespace orvane
