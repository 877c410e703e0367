#pragma once

#include <QByteArray>

#include "core/src/history/history_document_reader.h"

namespace orvane {

// What a damaged "history.json" still holds past its damage, read as this program writes it:
// every record an element of the list on a line of its own, "\n  {" right after the list's "["
// or a ",". Each element between two such starts is read by itself, so a block of bytes
// overwritten in one record (a bad sector, another writer) costs that record, not every record
// after it. Gives the records that read, in order (an id seen twice is kept once), and how many
// were left out: an element that does not read counts the records whose ids it still shows, at
// least one. A document without such starts (not written by this program) gives nothing.
HistoryDocumentRead salvageHistoryRecords(const QByteArray& document);

}  // namespace orvane
