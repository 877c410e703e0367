#include "core/src/history/history_salvage.h"

#include <QSet>
#include <algorithm>
#include <exception>
#include <vector>

namespace orvane {

namespace {

// The start of a record's element, and of its own "id" member (one indent deeper; the ids of
// segments and edits lie deeper still).
constexpr char kElementStart[] = "\n  {";
constexpr char kRecordId[] = "\n    \"id\" : ";

// Where the elements of the list start.
std::vector<qsizetype> elementStarts(const QByteArray& document) {
  std::vector<qsizetype> starts;
  for (qsizetype at = document.indexOf(kElementStart); at > 0;
       at = document.indexOf(kElementStart, at + 1)) {
    const char before = document[at - 1];
    if (before == '[' || before == ',')
      starts.push_back(at);
  }
  return starts;
}

// The element from `begin` to `end`, without the list's close after the last one.
QByteArrayView elementAt(const QByteArray& document, qsizetype begin, qsizetype end) {
  QByteArrayView element(document.constData() + begin, end - begin);
  element = element.trimmed();
  if (element.endsWith("\n]"))
    element.chop(2);
  return element;
}

}  // namespace

HistoryDocumentRead salvageHistoryRecords(const QByteArray& document) {
  HistoryDocumentRead read;
  const std::vector<qsizetype> starts = elementStarts(document);
  QSet<QString> ids;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // An element ends at the "," before the next one, the last at the document's end.
    const qsizetype end = i + 1 < starts.size() ? starts[i + 1] - 1 : document.size();
    const QByteArrayView element = elementAt(document, starts[i], end);
    try {
      QList<HistoryRecord> records =
          readHistoryDocument(QByteArray("[\n") + element.toByteArray() + "\n]");
      if (records.size() == 1) {
        if (!ids.contains(records.first().id)) {
          ids.insert(records.first().id);
          read.records.append(std::move(records.first()));
        }
        continue;
      }
    } catch (const std::exception& error) {
      if (read.error.isEmpty())
        read.error = QString::fromUtf8(error.what());
    }
    read.skipped += std::max<qsizetype>(1, element.toByteArray().count(kRecordId));
  }
  return read;
}

}  // namespace orvane
