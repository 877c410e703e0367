#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

#include "core/src/history/history_record.h"

namespace orvane {

// Reads "history.json" (a JSON array of record objects) straight from the parser's events
// into the records, without a tree of JSON values in between: the members each record object
// holds are collected as HistoryRecordFields and read by HistoryRecord::fromFields. Gives the
// records, and fails with the HistoryDecodeException, that parsing the document and reading
// each object with HistoryRecord::fromJson give: a syntax error anywhere first, then
// "history.json is not a JSON array", then the first record in order that cannot be read.
QList<HistoryRecord> readHistoryDocument(const QByteArray& utf8);

// The same, read from an open device in pieces through one small buffer, so that the file is
// never held whole in memory. A failed read throws FileIoException. `bytesRead` (when given)
// receives how many bytes were read, also on failure.
QList<HistoryRecord> readHistoryDocument(QIODevice& source, qint64* bytesRead = nullptr);

// What a damaged document still gives: every record that reads, before and after the places
// that do not (a file cut off inside a record, a block of bytes another writer or a bad sector
// left), how many records were left out, and the first error (empty when there was none).
struct HistoryDocumentRead {
  QList<HistoryRecord> records;
  QString error;
  qsizetype skipped = 0;
};

// Reads like readHistoryDocument(source), keeping what it read in place of failing: past a
// syntax error it reads on from the next record that starts cleanly (see salvageHistoryRecords).
// A failed read of the device still throws FileIoException.
HistoryDocumentRead readWholeRecords(QIODevice& source, qint64* bytesRead = nullptr);

}  // namespace orvane
