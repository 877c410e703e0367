#pragma once

#include <QList>
#include <QString>

#include "core/src/history/history_record.h"

namespace orvane::test {

// The records stored at `historyPath` ("history.json"), as the next start would load them: the
// file with its journal's changes replayed over it. The journal is read first: a rewrite that
// finishes in between only makes the file newer, and replaying changes it already holds
// changes nothing.
QList<HistoryRecord> storedHistory(const QString& historyPath);

}  // namespace orvane::test
