#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "core/src/history/vocabulary_term.h"
#include "core/src/util/clock.h"
#include "core/src/util/instant.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

class AppPaths;

// The user's vocabulary in "vocabulary.json" of the application-data folder: a JSON array of
// terms, newest first, in the deterministic JSON form. The coordinator keeps the list and
// saves the whole of it after each change; writes go through one queue, in order. Nothing is
// saved before a load has completed, and a file that fails to load is copied aside before the
// next save replaces it.
class VocabularyStore {
 public:
  VocabularyStore(QString path, const Clock& clock);
  // The store of "vocabulary.json" in the application-data folder.
  static std::unique_ptr<VocabularyStore> fromPaths(const AppPaths& paths, const Clock& clock);
  VocabularyStore(const VocabularyStore&) = delete;
  VocabularyStore& operator=(const VocabularyStore&) = delete;

  const QString& path() const;

  // The stored terms; empty when the file is missing or cannot be read or decoded (logged at
  // WARNING). Never fails.
  QCoro::Task<QList<VocabularyTerm>> load();

  // Throws HistoryDecodeException: "vocabulary.json is not a JSON array", the strict readers'
  // messages for a term, or the JSON parser's failure.
  static QList<VocabularyTerm> decode(const QByteArray& utf8);
  static QByteArray encode(const QList<VocabularyTerm>& terms);

  // Queues a rewrite of the file with `terms` and completes when it is done: true when the
  // file was written; a failure is logged at SEVERE ("vocabulary save failed: ...") and
  // swallowed. Before a load has completed, nothing is written.
  QCoro::Task<bool> save(QList<VocabularyTerm> terms);
  // Completes when every save queued so far has finished.
  QCoro::Task<void> drained();

  // A new list with the trimmed text as a new term in front, or none when the text is blank or
  // already a term (exactly, case included).
  static std::optional<QList<VocabularyTerm>> adding(const QList<VocabularyTerm>& terms,
                                                     const QString& text, Instant now);
  // The terms whose id differs from `id`, in order.
  static QList<VocabularyTerm> removing(const QList<VocabularyTerm>& terms, const QString& id);

 private:
  struct State;
  static QCoro::Task<void> rewrite(std::shared_ptr<State> state, QList<VocabularyTerm> terms,
                                   std::shared_ptr<bool> written);

  std::shared_ptr<State> state_;
  SerialQueue writes_;
};

}  // namespace orvane
