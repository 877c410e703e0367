#include "core/src/history/history_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cmath>
#include <utility>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/history/encoded_history.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/history/history_journal.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/history/recording_places.h"
#include "core/src/history/released_recordings.h"
#include "core/src/history/set_aside_recording_names.h"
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
  // What the file holds, before the journal is replayed over it.
  QList<HistoryRecord> fileRecords;
  qsizetype journalChanges = 0;
  qint64 journalBytes = 0;
  int rebased = 0;  // records pointed at their recording in this home's recordings folder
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
  // Read through a const view: the list shares its records with the file's own copy, and is
  // parted from it only for a record that changes.
  for (qsizetype i = 0; i < records.size(); ++i) {
    const HistoryRecord& record = std::as_const(records)[i];
    if (record.audioDurationSeconds > 0 || record.audioFilePath.isEmpty() ||
        record.audioFilePath.contains(QChar(u'\0')))
      continue;
    const QFileInfo resolved(QFileInfo(record.audioFilePath).canonicalFilePath());
    const QString file = resolved.filePath();
    // Anything but a regular file (a named pipe would block the reader) has no duration.
    if (file.isEmpty() || !isStrictlyInside(folder, file) || !resolved.isFile())
      continue;
    if (const std::optional<double> seconds = probe(file))
      records[i].audioDurationSeconds = *seconds;
  }
}

// Blocking; runs on a worker thread. The file is read through the parser in pieces, never
// held whole: a long history costs its records, not also a copy of its bytes.
LoadOutcome readFile(const QString& historyPath) {
  const QFileInfo info(historyPath);
  if (!info.exists() && !info.isSymLink())
    return {};
  QFile file(historyPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return {true, false, {}, historyPath + QStringLiteral(": ") + file.errorString()};
  qint64 bytesRead = 0;
  try {
    HistoryDocumentRead read = readWholeRecords(file, &bytesRead);
    return {true, bytesRead == 0 && !read.error.isEmpty(), std::move(read.records),
            std::move(read.error)};
  } catch (const FileIoException&) {
    return {true, false, {}, historyPath + QStringLiteral(": ") + file.errorString()};
  } catch (const std::exception& error) {
    return {true, bytesRead == 0, {}, QString::fromUtf8(error.what())};
  }
}

QCoro::Task<void> adoptJournal(std::shared_ptr<HistoryJournal> journal, qint64 validBytes) {
  journal->adoptExisting(validBytes);
  co_return;
}

// The file with what is left of the journal replayed over it (over nothing, when the file
// cannot be read: the changes are still the user's).
LoadOutcome loadFile(const QString& historyPath, const QString& recordingsDir,
                     const HistoryStore::DurationProbe& probe) {
  const HistoryJournalContents journal = HistoryJournal::read(HistoryJournal::pathFor(historyPath));
  LoadOutcome outcome = readFile(historyPath);
  outcome.fileRecords = outcome.records;
  outcome.journalChanges = journal.changes.size();
  outcome.journalBytes = journal.validBytes;
  applyHistoryChanges(outcome.records, journal.changes);
  // Held in memory like measured durations, until the next write.
  outcome.rebased = rebaseRecordingPaths(outcome.records, recordingsDir);
  measureMissingDurations(outcome.records, recordingsDir, probe);
  return outcome;
}

}  // namespace

struct HistoryStore::State {
  QString historyPath;
  QString recordingsDir;
  DurationProbe probeDuration;
  UnreadableFileCopy unreadable;
  std::shared_ptr<HistoryRewriteGuard> guard;
  std::shared_ptr<PendingWrite> pending;  // queued and not started yet
  // The journal and its own queue: an append never waits for a rewrite of the file.
  std::shared_ptr<HistoryJournal> journal;
  std::unique_ptr<SerialQueue> journalWrites;
  qint64 sequence = 0;             // changes saved so far; a rewrite holds those up to its own
  qint64 changesSinceRewrite = 0;  // journaled since a rewrite was last queued
  bool journalBroken = false;      // an append failed: changes go to the file itself
  bool rewritesHeld = false;       // the quit ended rewriting: changes stay in the journal
  // The newest list of journal-only changes, until the writer follows it or a rewrite is
  // queued.
  std::optional<QList<HistoryRecord>> toFollow;
  // The records as last encoded; used by the queue's jobs only, one at a time.
  std::shared_ptr<EncodedHistory> encoded = std::make_shared<EncodedHistory>();
  bool loaded = false;  // a load has completed: from now on lists are built on what it read
  bool lastWriteSucceeded = false;
  bool lastLoadFailed = false;
  std::optional<HistoryLoadDamage> damage;
  int lastSaveError = 0;
  std::shared_ptr<ReleasedRecordings> released;
};

// One rewrite in the queue and everyone waiting for it. Until it starts, a newer list takes
// the place of the one it holds.
struct HistoryStore::PendingWrite {
  QList<HistoryRecord> records;
  std::exception_ptr failure;
  qint64 sequence = 0;  // the last change `records` holds
};

HistoryStore::HistoryStore(QString historyPath, QString recordingsDir, const Clock& clock,
                           DurationProbe probeDuration)
    : state_(std::make_shared<State>(
          State{historyPath, std::move(recordingsDir), std::move(probeDuration),
                UnreadableFileCopy(historyPath, clock, kLogger, QStringLiteral("history.json"))})),
      writes_(kLogger, QStringLiteral("history save failed")) {
  state_->journal = std::make_shared<HistoryJournal>(HistoryJournal::pathFor(historyPath));
  state_->journalWrites =
      std::make_unique<SerialQueue>(kLogger, QStringLiteral("history journal write failed"));
  state_->released =
      std::make_shared<ReleasedRecordings>(ReleasedRecordings::pathBeside(historyPath));
}

HistoryStore::~HistoryStore() = default;

const QString& HistoryStore::historyPath() const {
  return state_->historyPath;
}

const QString& HistoryStore::recordingsDir() const {
  return state_->recordingsDir;
}

QCoro::Task<QList<HistoryRecord>> HistoryStore::load() {
  const std::shared_ptr<State> state = state_;
  QCoro::Task<void> loadingReleased = state->released->load();
  co_await loadingReleased;
  QFuture<LoadOutcome> reading =
      QtConcurrent::run(loadFile, state->historyPath, state->recordingsDir, state->probeDuration);
  LoadOutcome outcome = co_await reading;
  state->lastLoadFailed = !outcome.error.isEmpty();
  state->damage.reset();
  if (!outcome.error.isEmpty()) {
    kLogger.warning(QStringLiteral("history load failed, keeping the %1 whole records read: ")
                        .arg(outcome.fileRecords.size()) +
                    outcome.error);
    // An empty file has nothing to lose. Otherwise the file as it is goes aside now, before
    // anything is written, so that the person can be told where it is.
    if (!outcome.empty) {
      state->unreadable.require();
      QCoro::Task<bool> copying = state->unreadable.ensure();
      const bool copied = co_await copying;
      state->damage =
          HistoryLoadDamage{outcome.fileRecords.size(),
                            copied ? state->unreadable.copyPath() : QString(), state->historyPath};
    }
  }
  if (outcome.rebased > 0)
    kLogger.info(QStringLiteral("history records found their recordings in this recordings "
                                "folder: %1")
                     .arg(outcome.rebased));
  state->loaded = true;
  // The journal as this load found it; behind whatever an earlier load queued on it.
  state->journalWrites->enqueue([journal = state->journal, bytes = outcome.journalBytes] {
    return adoptJournal(journal, bytes);
  });
  if (outcome.error.isEmpty() && !outcome.fileRecords.isEmpty()) {
    // The file is checked against its records once now, in the background, so that a rewrite
    // copies the records it holds instead of encoding them.
    writes_.enqueue(
        [state, records = std::move(outcome.fileRecords)] { return encodeAhead(state, records); });
  }
  if (outcome.journalChanges > 0) {
    kLogger.info(
        QStringLiteral("history journal replayed: %1 changes").arg(outcome.journalChanges));
    queueRewrite(outcome.records);  // the file catches up, and the journal is emptied
  } else {
    compactJournal(state, 0);  // a journal of nothing but a torn entry goes
  }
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
  const std::shared_ptr<State> state = state_;
  QCoro::Task<void> writing = write(std::move(records));
  co_await writing;
  QCoro::Task<void> dropping = state->journalWrites->drained();
  co_await dropping;
}

QCoro::Task<bool> HistoryStore::save(QList<HistoryRecord> records) {
  const std::shared_ptr<State> state = state_;
  try {
    QCoro::Task<void> writing = write(std::move(records));
    co_await writing;
    state->lastSaveError = 0;
    co_return true;
  } catch (const HistoryWriteHeldException& error) {
    // Held for the quit or a copy aside, not a failure of the disk.
    kLogger.severe(QStringLiteral("history save failed: ") + QString::fromUtf8(error.what()));
    state->lastSaveError = 0;
  } catch (const std::exception& error) {
    kLogger.severe(QStringLiteral("history save failed: ") + QString::fromUtf8(error.what()));
    const auto* file = dynamic_cast<const FileIoException*>(&error);
    state->lastSaveError = file != nullptr && file->errorNumber() != 0 ? file->errorNumber() : EIO;
  }
  co_return false;
}

int HistoryStore::lastSaveError() const {
  return state_->lastSaveError;
}

QCoro::Task<bool> HistoryStore::saveChange(QList<HistoryRecord> records, HistoryChange change,
                                           bool rewriteSoon) {
  const std::shared_ptr<State> state = state_;
  if (state->loaded && !state->journalBroken) {
    const qint64 sequence = ++state->sequence;
    QByteArray entry = HistoryJournal::entry(change);
    auto appended = std::make_shared<bool>(false);
    state->journalWrites->enqueue([state, sequence, entry = std::move(entry), appended] {
      return appendToJournal(state, sequence, entry, appended);
    });
    QCoro::Task<void> appending = state->journalWrites->drained();
    co_await appending;
    if (*appended) {
      // The rewrite starts only now: flushing the journal while the whole file is being
      // written would wait for that file's bytes too.
      const bool due = rewriteSoon || ++state->changesSinceRewrite >= kJournalRewriteEntries;
      if (due && !state->rewritesHeld) {
        queueRewrite(std::move(records), sequence);
      } else if (follow_ && !state->rewritesHeld) {
        state->toFollow = std::move(records);
        follow_->arm(kFollowPause);  // a later change moves the moment
      }
      co_return true;
    }
  }
  // Without a journal the change is saved with the whole file.
  QCoro::Task<bool> saving = save(std::move(records));
  co_return co_await saving;
}

QCoro::Task<void> HistoryStore::appendToJournal(std::shared_ptr<State> state, qint64 sequence,
                                                QByteArray entry, std::shared_ptr<bool> appended) {
  QFuture<std::optional<FileIoException>> appending = QtConcurrent::run(
      [journal = state->journal, sequence, entry] { return journal->append(sequence, entry); });
  const std::optional<FileIoException> error = co_await appending;
  if (error) {
    state->journalBroken = true;
    kLogger.warning(QStringLiteral("history journal unwritable, saving the whole file instead: ") +
                    QString::fromUtf8(error->what()));
    co_return;
  }
  *appended = true;
}

namespace {

QCoro::Task<void> dropJournalEntries(std::shared_ptr<HistoryJournal> journal, qint64 written) {
  QFuture<std::optional<FileIoException>> dropping =
      QtConcurrent::run([journal, written] { return journal->dropUpTo(written); });
  // A journal left as it was is replayed over a file that holds it already: no harm done.
  if (const std::optional<FileIoException> error = co_await dropping)
    kLogger.warning(QStringLiteral("history journal not emptied: ") +
                    QString::fromUtf8(error->what()));
}

}  // namespace

void HistoryStore::compactJournal(const std::shared_ptr<State>& state, qint64 written) {
  state->journalWrites->enqueue(
      [journal = state->journal, written] { return dropJournalEntries(journal, written); });
}

QCoro::Task<void> HistoryStore::drained() {
  const std::shared_ptr<State> state = state_;
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
  QCoro::Task<void> journaling = state->journalWrites->drained();
  co_await journaling;
}

void HistoryStore::holdRewrites() {
  state_->rewritesHeld = true;
  state_->toFollow.reset();
  if (follow_)
    follow_->stop();
}

void HistoryStore::followJournalWith(Scheduler& scheduler) {
  follow_ = scheduler.alarm([this] { queueFollow(); });
}

void HistoryStore::queueFollow() {
  const std::shared_ptr<State> state = state_;
  if (!state->toFollow || state->rewritesHeld)
    return;
  QList<HistoryRecord> records = *std::exchange(state->toFollow, std::nullopt);
  writes_.enqueue([state, records = std::move(records)] { return followWritten(state, records); });
}

QCoro::Task<void> HistoryStore::followWritten(std::shared_ptr<State> state,
                                              QList<HistoryRecord> records) {
  // On a worker thread: letting go of the old list touches every record it held.
  QFuture<void> following = QtConcurrent::run(
      [encoded = state->encoded, records = std::move(records)] { encoded->follow(records); });
  co_await following;
}

bool HistoryStore::lastLoadFailed() const {
  return state_->lastLoadFailed;
}

const std::optional<HistoryLoadDamage>& HistoryStore::lastLoadDamage() const {
  return state_->damage;
}

QCoro::Task<QSet<QString>> HistoryStore::setAsideRecordingNames() const {
  QFuture<QSet<QString>> reading =
      QtConcurrent::run(orvane::setAsideRecordingNames, state_->historyPath);
  co_return co_await reading;
}

bool HistoryStore::lastWriteSucceeded() const {
  return state_->lastWriteSucceeded;
}

QCoro::Task<HistoryAudioDeletionResult> HistoryStore::deleteManagedAudio(QString path) const {
  const std::shared_ptr<State> state = state_;
  const HistoryAudioDeletionResult result = orvane::deleteManagedAudio(state->recordingsDir, path);
  // Still on disk: noted, so that no start makes a record of it and the next start's sweep
  // deletes it.
  if (result == HistoryAudioDeletionResult::failed) {
    QCoro::Task<bool> noting = state->released->add(path);
    co_await noting;
  }
  co_return result;
}

QCoro::Task<void> HistoryStore::releaseAudio(QString path) {
  if (path.isEmpty())
    co_return;
  const std::shared_ptr<State> state = state_;
  QCoro::Task<bool> noting = state->released->add(std::move(path));
  co_await noting;
}

QSet<QString> HistoryStore::releasedAudio() const {
  return state_->released->paths();
}

QCoro::Task<void> HistoryStore::sweepReleasedAudio(QSet<QString> referencedPaths) {
  const std::shared_ptr<State> state = state_;
  const QSet<QString> released = state->released->paths();
  if (released.isEmpty())
    co_return;
  QFuture<QSet<QString>> deleting =
      QtConcurrent::run([folder = state->recordingsDir, released, referencedPaths] {
        const QString home = canonicalizePath(folder);
        QSet<QString> referenced;
        for (const QString& path : referencedPaths)
          referenced.insert(canonicalizePath(recordingPathInHome(home, path)));
        QSet<QString> settled;
        for (const QString& path : released) {
          // Noted in a home this one was copied from: its recording is the one here.
          const QString here = recordingPathInHome(home, path);
          // A record that holds it keeps it; anything else goes, and a failure stays noted.
          if (referenced.contains(canonicalizePath(here)) ||
              orvane::deleteManagedAudio(folder, here) != HistoryAudioDeletionResult::failed)
            settled.insert(path);
        }
        return settled;
      });
  QSet<QString> settled = co_await deleting;
  if (!settled.isEmpty()) {
    kLogger.info(QStringLiteral("Lumeth ReleasedRecordingSweep settled=%1, left=%2")
                     .arg(settled.size())
                     .arg(released.size() - settled.size()));
    QCoro::Task<void> forgetting = state->released->remove(std::move(settled));
    co_await forgetting;
  }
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
  if (state->rewritesHeld)
    throw HistoryWriteHeldException(QStringLiteral("the quit has ended the history's rewrites"));
  const std::shared_ptr<PendingWrite> write = queueRewrite(std::move(records));
  QCoro::Task<void> written = writes_.drained();
  co_await written;
  if (write->failure)
    std::rethrow_exception(write->failure);
}

std::shared_ptr<HistoryStore::PendingWrite> HistoryStore::queueRewrite(
    QList<HistoryRecord> records, std::optional<qint64> sequence) {
  const std::shared_ptr<State> state = state_;
  state->changesSinceRewrite = 0;
  state->toFollow.reset();  // the rewrite leaves the writer with the newest list
  std::shared_ptr<PendingWrite> write = state->pending;
  const qint64 holds = sequence.value_or(state->sequence);
  if (write) {
    if (holds >= write->sequence) {
      write->records = std::move(records);  // the older list would be overwritten at once
      write->sequence = holds;
    }
  } else {
    // An idle queue starts the job at once.
    write = std::make_shared<PendingWrite>(PendingWrite{std::move(records), nullptr, holds});
    state->pending = write;
    writes_.enqueue([state, write] { return rewrite(state, write); });
  }
  return write;
}

QCoro::Task<void> HistoryStore::rewrite(std::shared_ptr<State> state,
                                        std::shared_ptr<PendingWrite> write) {
  if (state->pending == write)
    state->pending.reset();  // from here on a new list queues a write of its own
  const QList<HistoryRecord> records = std::move(write->records);
  const qint64 sequence = write->sequence;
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
    compactJournal(state, sequence);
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
