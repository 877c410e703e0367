#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"

namespace orvane {

// What became of a "history.json" that another program left (a backup put back, another copy's
// list), looked at before this program's list goes over it.
struct OutsideHistoryCopy {
  // Where its bytes were copied; empty when it held no record that needs keeping.
  QString copyPath;
  // The records it held that needed keeping, by id.
  QSet<QString> ids;
  // Why it could not be read or copied (the list must not go over it yet); empty when it was.
  QString error;
  int errorNumber = 0;  // the system's, EIO when it named none
};

// The suffix of those copies' names: "history.json.overwritten-<UTC stamp>".
inline constexpr char kOverwrittenCopyInfix[] = ".overwritten-";

// Reads the file at `historyPath`, keeping whatever records of it still read; when it holds a
// record whose id neither `records` nor `keptAside` (the records earlier copies keep) has, its
// bytes are copied beside it, atomically, to "<name>.overwritten-<UTC stamp of `now`>" ("-1",
// "-2", ... when that is taken). A missing or empty file, or one of no record at all, needs no
// copy. Blocking.
OutsideHistoryCopy copyOutsideHistory(const QString& historyPath,
                                      const QList<HistoryRecord>& records,
                                      const QSet<QString>& keptAside, Instant now);

}  // namespace orvane
