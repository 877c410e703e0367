/*
 * Loads the vocabulary file on pool threads and writes it back whole through a queue. A load sets
 * the loaded flag that save checks before queueing anything, and it marks a file it could not use
 * as needing a copy; rewrite makes that copy before it replaces the file. save learns the outcome
 * through a shared flag that rewrite sets. adding and removing only build new lists, so a change
 * reaches the file when the caller passes the result to save.
 */
#include "core/src/history/vocabulary_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/json_array_document.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/atomic_file.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

// The outcome of a read and decode as a plain value, so that a failure reaches load() from the
// pool thread as text rather than as an exception.
struct Decoded {
  QList<VocabularyTerm> terms;
  QString error;  // empty when decoded
};

Decoded readAndDecode(const FileSnapshot& file) {
  if (!file.error.isEmpty())
    return {{}, file.error};
  try {
    return {VocabularyStore::decode(file.bytes), {}};
  } catch (const std::exception& error) {
    return {{}, QString::fromUtf8(error.what())};
  }
}

}  // namespace

// Held through a shared_ptr by the store and by each load or rewrite under way, so it outlives the
// store if a coroutine is still suspended when the store is destroyed.
struct VocabularyStore::State {
  QString path;
  UnreadableFileCopy unreadable;
  bool loaded = false;  // a load has completed: from now on lists are built on what it read
};

VocabularyStore::VocabularyStore(QString path, const Clock& clock)
    : state_(std::make_shared<State>(State{
          path, UnreadableFileCopy(path, clock, kLogger, QStringLiteral("vocabulary.json"))})),
      writes_(kLogger, QStringLiteral("vocabulary save failed")) {}

std::unique_ptr<VocabularyStore> VocabularyStore::fromPaths(const AppPaths& paths,
                                                            const Clock& clock) {
  return std::make_unique<VocabularyStore>(
      QDir(paths.appDataDir()).filePath(QStringLiteral("vocabulary.json")), clock);
}

const QString& VocabularyStore::path() const {
  return state_->path;
}

QCoro::Task<QList<VocabularyTerm>> VocabularyStore::load() {
  const std::shared_ptr<State> state = state_;
  QFuture<FileSnapshot> reading = QtConcurrent::run(readFileSnapshot, state->path);
  const FileSnapshot file = co_await reading;
  if (!file.exists) {
    // A missing file counts as a completed load, so the first save may create it.
    state->loaded = true;
    co_return QList<VocabularyTerm>();
  }
  QFuture<Decoded> decoding = QtConcurrent::run(readAndDecode, file);
  Decoded decoded = co_await decoding;
  // Set after a failed decode too. From then on the old content is kept by the copy required
  // below, not by holding back saves.
  state->loaded = true;
  if (!decoded.error.isEmpty()) {
    kLogger.warning(QStringLiteral("vocabulary load failed, degrading to empty list: ") +
                    decoded.error);
    // A read error is tested as well as the bytes, because after one the bytes may be empty
    // although the file is not.
    if (!file.error.isEmpty() || !file.bytes.isEmpty())
      state->unreadable.require();  // an empty file has nothing to lose
    co_return QList<VocabularyTerm>();
  }
  co_return std::move(decoded.terms);
}

QList<VocabularyTerm> VocabularyStore::decode(const QByteArray& utf8) {
  const nlohmann::json document = parseJsonArrayDocument(utf8, QStringLiteral("vocabulary.json"));
  QList<VocabularyTerm> terms;
  terms.reserve(qsizetype(document.size()));
  // One bad entry throws out of the loop and fails the whole document, so a term is never dropped
  // silently from an otherwise good list.
  for (const nlohmann::json& entry : document)
    terms.append(VocabularyTerm::fromJson(entry));
  return terms;
}

QByteArray VocabularyStore::encode(const QList<VocabularyTerm>& terms) {
  nlohmann::json list = nlohmann::json::array();
  for (const VocabularyTerm& term : terms)
    list.push_back(term.toJson());
  return QByteArray::fromStdString(encodePrettySortedJson(list));
}

QCoro::Task<bool> VocabularyStore::save(QList<VocabularyTerm> terms) {
  // Before a load, the caller's list cannot include what the file holds, and writing it would lose
  // those terms.
  if (!state_->loaded) {
    kLogger.severe(QStringLiteral(
        "vocabulary save failed: vocabulary.json has not been loaded yet, not overwriting it"));
    co_return false;
  }
  // Starts false and turns true only after the file is replaced, so an early return or a caught
  // exception in rewrite reads as a failed save.
  auto written = std::make_shared<bool>(false);
  // The job owns its state, list and flag and does not capture this.
  writes_.enqueue([state = state_, terms = std::move(terms), written]() {
    return rewrite(state, terms, written);
  });
  // Waits for the saves queued so far, this one among them; the flag is read only after that.
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
  co_return bool(*written);
}

QCoro::Task<void> VocabularyStore::drained() {
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
}

QCoro::Task<void> VocabularyStore::rewrite(std::shared_ptr<State> state,
                                           QList<VocabularyTerm> terms,
                                           std::shared_ptr<bool> written) {
  // encode runs inside the try as well, so a term that cannot be encoded is logged like a failed
  // write and the file stays as it was.
  try {
    QCoro::Task<bool> copying = state->unreadable.ensure();
    if (!co_await copying)
      co_return;  // the unreadable file stays until it has been copied aside
    QString path = state->path;
    QCoro::Task<void> replacing = atomicWriteBytes(std::move(path), encode(terms));
    co_await replacing;
    *written = true;
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("vocabulary save failed: ") + QString::fromUtf8(error.what()));
  }
}

std::optional<QList<VocabularyTerm>> VocabularyStore::adding(const QList<VocabularyTerm>& terms,
                                                             const QString& text, Instant now) {
  QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  // The comparison uses the trimmed text: " Qt " repeats "Qt", while "qt" is a new term.
  for (const VocabularyTerm& term : terms) {
    if (term.term == trimmed)
      return std::nullopt;
  }
  QList<VocabularyTerm> added;
  added.reserve(terms.size() + 1);
  // Goes in first to keep the list newest first.
  added.append(VocabularyTerm(std::move(trimmed), now));
  added.append(terms);
  return added;
}

QList<VocabularyTerm> VocabularyStore::removing(const QList<VocabularyTerm>& terms,
                                                const QString& id) {
  QList<VocabularyTerm> kept;
  for (const VocabularyTerm& term : terms) {
    // An unknown id removes nothing and gives an equal list.
    if (term.id != id)
      kept.append(term);
  }
  return kept;
}

}  // namespace orvane
