#include "core/src/history/history_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/history/encoded_history.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/freed_memory.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

struct LoadOutcome {
  bool exists = false;
  bool empty = false;  // the file holds no bytes
  QList<HistoryRecord> records;
  QString error;  // why the file could not be loaded; empty when it was
};

// Records stored without a duration get the length of their recording, when it is a regular
// file inside the recordings folder (both resolved through symbolic links). A path holding
// U+0000 names no file (the system would read it only up to there): such a record stays as
// it is.
void measureMissingDurations(QList<HistoryRecord>& records, const QString& recordingsDir,
                             const HistoryStore::DurationProbe& probe) {
  if (!probe)
    return;
  const QString folder = QFileInfo(recordingsDir).canonicalFilePath();
  if (folder.isEmpty())
    return;
  for (HistoryRecord& record : records) {
    if (record.audioDurationSeconds > 0 || record.audioFilePath.isEmpty() ||
        record.audioFilePath.contains(QChar(u'\0')))
      continue;
    const QFileInfo resolved(QFileInfo(record.audioFilePath).canonicalFilePath());
    const QString file = resolved.filePath();
    // Anything but a regular file (a named pipe would block the reader) has no duration.
    if (file.isEmpty() || !isStrictlyInside(folder, file) || !resolved.isFile())
      continue;
    if (const std::optional<double> seconds = probe(file))
      record.audioDurationSeconds = *seconds;
  }
}

// Blocking; runs on a worker thread. The file is read through the parser in pieces, never
// held whole: a long history costs its records, not also a copy of its bytes.
LoadOutcome loadFile(const QString& historyPath, const QString& recordingsDir,
                     const HistoryStore::DurationProbe& probe) {
  const QFileInfo info(historyPath);
  if (!info.exists() && !info.isSymLink())
    return {};
  QFile file(historyPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return {true, false, {}, historyPath + QStringLiteral(": ") + file.errorString()};
  qint64 bytesRead = 0;
  try {
    QList<HistoryRecord> records = readHistoryDocument(file, &bytesRead);
    measureMissingDurations(records, recordingsDir, probe);
    return {true, false, std::move(records), {}};
  } catch (const FileIoException&) {
    return {true, false, {}, historyPath + QStringLiteral(": ") + file.errorString()};
  } catch (const std::exception& error) {
    return {true, bytesRead == 0, {}, QString::fromUtf8(error.what())};
  }
}

}  // namespace

struct HistoryStore::State {
  QString historyPath;
  QString recordingsDir;
  DurationProbe probeDuration;
  UnreadableFileCopy unreadable;
  std::shared_ptr<HistoryRewriteGuard> guard;
  std::shared_ptr<PendingWrite> pending;  // queued and not started yet
  // The records as last encoded; used by the queue's jobs only, one at a time.
  std::shared_ptr<EncodedHistory> encoded = std::make_shared<EncodedHistory>();
  bool loaded = false;  // a load has completed: from now on lists are built on what it read
  bool lastWriteSucceeded = false;
  bool lastLoadFailed = false;
};

// One rewrite in the queue and everyone waiting for it. Until it starts, a newer list takes
// the place of the one it holds.
struct HistoryStore::PendingWrite {
  QList<HistoryRecord> records;
  std::exception_ptr failure;
};

HistoryStore::HistoryStore(QString historyPath, QString recordingsDir, const Clock& clock,
                           DurationProbe probeDuration)
    : state_(std::make_shared<State>(
          State{historyPath, std::move(recordingsDir), std::move(probeDuration),
                UnreadableFileCopy(historyPath, clock, kLogger, QStringLiteral("history.json"))})),
      writes_(kLogger, QStringLiteral("history save failed")) {}

HistoryStore::~HistoryStore() = default;

const QString& HistoryStore::historyPath() const {
  return state_->historyPath;
}

const QString& HistoryStore::recordingsDir() const {
  return state_->recordingsDir;
}

QCoro::Task<QList<HistoryRecord>> HistoryStore::load() {
  const std::shared_ptr<State> state = state_;
  QFuture<LoadOutcome> reading =
      QtConcurrent::run(loadFile, state->historyPath, state->recordingsDir, state->probeDuration);
  LoadOutcome outcome = co_await reading;
  state->lastLoadFailed = !outcome.error.isEmpty();
  state->loaded = true;
  if (!outcome.error.isEmpty()) {
    kLogger.warning(QStringLiteral("history load failed, degrading to empty history: ") +
                    outcome.error);
    if (!outcome.empty)
      state->unreadable.require();  // an empty file has nothing to lose
    co_return QList<HistoryRecord>();
  }
  // The file is checked against the records once now, in the background, so that the first
  // rewrite (a dictation waits for it) copies the records it holds instead of encoding them.
  if (!outcome.records.isEmpty())
    writes_.enqueue([state, records = outcome.records] { return encodeAhead(state, records); });
  co_return std::move(outcome.records);
}

QList<HistoryRecord> HistoryStore::decode(const QByteArray& utf8) {
  return readHistoryDocument(utf8);
}

QByteArray HistoryStore::encode(const QList<HistoryRecord>& records) {
  std::string out;
  PrettyJsonStream stream(out);
  stream.beginList();
  for (const HistoryRecord& record : records)
    record.writeJson(stream);
  stream.end();
  return QByteArray::fromStdString(out);
}

QCoro::Task<void> HistoryStore::flush(QList<HistoryRecord> records) {
  QCoro::Task<void> writing = write(std::move(records));
  co_await writing;
}

QCoro::Task<bool> HistoryStore::save(QList<HistoryRecord> records) {
  try {
    QCoro::Task<void> writing = write(std::move(records));
    co_await writing;
    co_return true;
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("history save failed: ") + QString::fromUtf8(error.what()));
    co_return false;
  }
}

QCoro::Task<void> HistoryStore::drained() {
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
}

bool HistoryStore::lastLoadFailed() const {
  return state_->lastLoadFailed;
}

bool HistoryStore::lastWriteSucceeded() const {
  return state_->lastWriteSucceeded;
}

QCoro::Task<HistoryAudioDeletionResult> HistoryStore::deleteManagedAudio(QString path) const {
  co_return orvane::deleteManagedAudio(state_->recordingsDir, path);
}

void HistoryStore::setRewriteGuard(std::shared_ptr<HistoryRewriteGuard> guard) {
  state_->guard = std::move(guard);
}

QCoro::Task<void> HistoryStore::write(QList<HistoryRecord> records) {
  const std::shared_ptr<State> state = state_;
  if (!state->loaded) {
    throw HistoryWriteHeldException(
        QStringLiteral("history.json has not been loaded yet, not overwriting it"));
  }
  std::shared_ptr<PendingWrite> write = state->pending;
  if (write) {
    write->records = std::move(records);  // the older list would be overwritten at once
  } else {
    write = std::make_shared<PendingWrite>(PendingWrite{std::move(records), nullptr});
    state->pending = write;
    writes_.enqueue([state, write] { return rewrite(state, write); });
  }
  QCoro::Task<void> written = writes_.drained();
  co_await written;
  if (write->failure)
    std::rethrow_exception(write->failure);
}

QCoro::Task<void> HistoryStore::rewrite(std::shared_ptr<State> state,
                                        std::shared_ptr<PendingWrite> write) {
  if (state->pending == write)
    state->pending.reset();  // from here on a new list queues a write of its own
  const QList<HistoryRecord> records = std::move(write->records);
  state->lastWriteSucceeded = false;
  try {
    QCoro::Task<bool> copying = state->unreadable.ensure();
    if (!co_await copying) {
      throw HistoryWriteHeldException(
          QStringLiteral("history.json could not be read and is not yet copied aside"));
    }
    if (state->guard) {
      QCoro::Task<bool> guarding = state->guard->beforeRewrite();
      if (!co_await guarding)
        throw HistoryWriteHeldException(QStringLiteral("history.json is not yet backed up"));
    }
    // Only the records changed since the last write are encoded; the others are copied from
    // the file written then.
    FileFiller fill = [encoded = state->encoded, records](int fd, const QString& tempPath) {
      return encoded->write(fd, tempPath, records);
    };
    QString path = state->historyPath;
    QCoro::Task<void> replacing = atomicWriteWith(std::move(path), std::move(fill));
    co_await replacing;
    state->lastWriteSucceeded = true;
  } catch (...) {
    write->failure = std::current_exception();
  }
  if (state->guard)
    state->guard->afterRewrite(state->lastWriteSucceeded);
}

QCoro::Task<void> HistoryStore::encodeAhead(std::shared_ptr<State> state,
                                            QList<HistoryRecord> records) {
  QFuture<void> reading =
      QtConcurrent::run([encoded = state->encoded, path = state->historyPath, records] {
        encoded->adopt(path, records);
        // Checking a long history leaves megabytes of encoded records freed.
        returnFreedMemory();
      });
  co_await reading;
}

std::unique_ptr<HistoryStore> HistoryStore::fromPaths(const AppPaths& paths, const Clock& clock) {
  return std::make_unique<HistoryStore>(
      QDir(paths.appDataDir()).filePath(QStringLiteral("history.json")), paths.recordingsDir(),
      clock, &audioFileDurationSeconds);
}

}  // namespace orvane
