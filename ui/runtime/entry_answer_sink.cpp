/*
 * Stores agent answers as entries and finds them again by the pair of source and reference id.
 */
#include "ui/runtime/entry_answer_sink.h"

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/util/clock.h"

namespace orvane {

bool EntryAnswerSink::hasEntry(const QString& source, const QString& sourceReferenceId) const {
  const QList<EntryItem> entries = entries_.entries();
  return std::any_of(entries.cbegin(), entries.cend(), [&](const EntryItem& entry) {
    // Both fields must match: the same reference id under another source does not count.
    return entry.source == source && entry.sourceReferenceId == sourceReferenceId;
  });
}

QCoro::Task<void> EntryAnswerSink::createEntry(QString id, QString text, QString source,
                                               QString sourceReferenceId) {
  EntryItem entry = EntryItem::make(id, std::move(text), std::move(source), clock_.now());
  // Set separately, as make() is given only the id, text, source and time; without it hasEntry()
  // could not find the entry again.
  entry.sourceReferenceId = std::move(sourceReferenceId);
  // Named first: a temporary argument inside the co_await expression is destroyed twice by
  // GCC 12.
  auto created = entries_.create(std::move(entry));
  co_await created;
}

}  // namespace orvane
