#include "core/src/history/history_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <utility>

#include "core/src/audio/audio_file_duration.h"
#include "core/src/history/file_identity.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/history/history_folder_watch.h"
#include "core/src/history/history_journal.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/history/recording_places.h"
#include "core/src/history/released_recordings.h"
#include "core/src/history/set_aside_recording_names.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/file_io_exception.h"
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
  int rebased = 0;        // records pointed at their recording in this home's recordings folder
  qsizetype skipped = 0;  // records of a damaged file that could not be read
  FileIdentity file = FileIdentity::absent();  // the file as it was read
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
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    LoadOutcome failed{true, false, {}, historyPath + QStringLiteral(": ") + file.errorString()};
    failed.file = FileIdentity{};
    return failed;
  }
  LoadOutcome outcome{true};
  outcome.file = FileIdentity::ofDescriptor(file.handle());
  qint64 bytesRead = 0;
  try {
    HistoryDocumentRead read = readWholeRecords(file, &bytesRead);
    outcome.empty = bytesRead == 0 && !read.error.isEmpty();
    outcome.records = std::move(read.records);
    outcome.error = std::move(read.error);
    outcome.skipped = read.skipped;
  } catch (const FileIoException&) {
    outcome.error = historyPath + QStringLiteral(": ") + file.errorString();
  } catch (const std::exception& error) {
    outcome.empty = bytesRead == 0;
    outcome.error = QString::fromUtf8(error.what());
  }
  return outcome;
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
  State(QString path, QString recordings, const Clock& clock, DurationProbe probe)
      : historyPath(path),
        recordingsDir(std::move(recordings)),
        probeDuration(std::move(probe)),
        writer(path, UnreadableFileCopy(path, clock, kLogger, QStringLiteral("history.json"), work),
               work, clock),
        released(std::make_shared<ReleasedRecordings>(ReleasedRecordings::pathBeside(path), work)) {
  }

  QString historyPath;
  QString recordingsDir;
  DurationProbe probeDuration;
  // Everything the store and its parts run on the thread pool.
  PoolWork work;
  HistoryWriter writer;
  std::unique_ptr<HistoryFolderWatch> watch;
  bool lastLoadFailed = false;
  std::optional<HistoryLoadDamage> damage;
  int lastSaveError = 0;
  std::shared_ptr<ReleasedRecordings> released;
};

HistoryStore::HistoryStore(QString historyPath, QString recordingsDir, const Clock& clock,
                           DurationProbe probeDuration)
    : state_(std::make_shared<State>(std::move(historyPath), std::move(recordingsDir), clock,
                                     std::move(probeDuration))) {}

HistoryStore::~HistoryStore() {
  state_->watch.reset();
  state_->writer.end();
  // A test's end or the program's must not come while the store's work still runs on the pool;
  // a step that hangs (a file system that no longer answers) must not hang the quit either.
  if (!state_->work.waitIdle(kEndWait)) {
    kLogger.severe(QStringLiteral("history store ended with %1 tasks still running")
                       .arg(state_->work.running()));
  }
}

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
      state->work.run([path = state->historyPath, recordings = state->recordingsDir,
                       probe = state->probeDuration] { return loadFile(path, recordings, probe); });
  LoadOutcome outcome = co_await reading;
  state->lastLoadFailed = !outcome.error.isEmpty();
  state->damage.reset();
  const bool damaged = !outcome.error.isEmpty() && !outcome.empty;
  if (!outcome.error.isEmpty()) {
    const QString skipped =
        outcome.skipped > 0 ? QStringLiteral(", leaving out %1").arg(outcome.skipped) : QString();
    kLogger.warning(QStringLiteral("history load failed, keeping the %1 whole records read%2: ")
                        .arg(outcome.fileRecords.size())
                        .arg(skipped) +
                    outcome.error);
    // An empty file has nothing to lose. Otherwise the file as it is goes aside now, before
    // anything is written, so that the person can be told where it is.
    if (damaged) {
      UnreadableFileCopy& copy = state->writer.copyAside();
      copy.require();
      QCoro::Task<bool> copying = copy.ensure();
      const bool copied = co_await copying;
      state->damage =
          HistoryLoadDamage{outcome.fileRecords.size(), copied ? copy.copyPath() : QString(),
                            state->historyPath, outcome.skipped};
    }
  }
  if (outcome.rebased > 0)
    kLogger.info(QStringLiteral("history records found their recordings in this recordings "
                                "folder: %1")
                     .arg(outcome.rebased));
  if (outcome.journalChanges > 0) {
    kLogger.info(
        QStringLiteral("history journal replayed: %1 changes").arg(outcome.journalChanges));
  }
  HistoryWriterStart start;
  start.records = outcome.records;
  // Both lists share their records until the load changes one.
  start.fileDiffers = !outcome.records.isSharedWith(outcome.fileRecords);
  // The file is checked against its records once, in the background, so that a write copies
  // the records it holds instead of encoding them; a damaged one is written anew whole.
  if (outcome.error.isEmpty())
    start.fileRecords = std::move(outcome.fileRecords);
  // A replayed journal, or a salvaged file once its copy aside exists, reach the file at once.
  start.fileBehind = outcome.journalChanges > 0 || damaged;
  start.journalBytes = outcome.journalBytes;
  start.file = outcome.file;
  state->writer.begin(std::move(start));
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
  QCoro::Task<void> writing = state->writer.write(std::move(records));
  co_await writing;
  // The quit's flush: nothing the store started may still run when the program ends.
  QCoro::Task<void> draining = drainedWork(state);
  co_await draining;
}

QCoro::Task<bool> HistoryStore::save(QList<HistoryRecord> records) {
  const std::shared_ptr<State> state = state_;
  try {
    QCoro::Task<void> writing = state->writer.write(std::move(records));
    co_await writing;
    state->lastSaveError = 0;
    co_return true;
  } catch (const HistoryWriteHeldException& error) {
    // Held for the quit or a copy aside: a failure of the disk only when that copy could not be
    // written.
    // (One whose copy failed is logged by the writer already.)
    if (error.errorNumber() == 0)
      kLogger.severe(QStringLiteral("history save failed: ") + QString::fromUtf8(error.what()));
    state->lastSaveError = error.errorNumber();
  } catch (const std::exception&) {
    // The writer has logged it, and why (the write's outcome reached this at once).
    state->lastSaveError = state->writer.lastError() != 0 ? state->writer.lastError() : EIO;
  }
  co_return false;
}

int HistoryStore::lastSaveError() const {
  return state_->lastSaveError;
}

QCoro::Task<bool> HistoryStore::saveChanges(QList<HistoryRecord> records,
                                            QList<HistoryChange> changes, bool rewriteSoon) {
  const std::shared_ptr<State> state = state_;
  QCoro::Task<bool> saving =
      state->writer.saveChanges(std::move(records), std::move(changes), rewriteSoon);
  const bool saved = co_await saving;
  if (!saved && state->writer.lastError() != 0)
    state->lastSaveError = state->writer.lastError();
  co_return saved;
}

QCoro::Task<bool> HistoryStore::saveChange(QList<HistoryRecord> records, HistoryChange change,
                                           bool rewriteSoon) {
  return saveChanges(std::move(records), QList<HistoryChange>{std::move(change)}, rewriteSoon);
}

QCoro::Task<void> HistoryStore::keepUnwritten() {
  const std::shared_ptr<State> state = state_;
  QCoro::Task<void> keeping = state->writer.keepUnwritten();
  co_await keeping;
}

QCoro::Task<void> HistoryStore::drained() {
  QCoro::Task<void> draining = drainedWork(state_);
  co_await draining;
}

QCoro::Task<void> HistoryStore::drainedWork(std::shared_ptr<State> state) {
  QCoro::Task<void> draining = state->writer.drained();
  co_await draining;
  QCoro::Task<void> noting = state->released->drained();
  co_await noting;
  // The sweep, the legacy backup's reads and every other step on the pool, wholly over there.
  QCoro::Task<void> idle = state->work.idle();
  co_await idle;
}

const PoolWork& HistoryStore::poolWork() const {
  return state_->work;
}

void HistoryStore::watchFilesWith(Scheduler& scheduler) {
  const std::weak_ptr<State> weak = state_;
  const QFileInfo history(state_->historyPath);
  state_->watch = std::make_unique<HistoryFolderWatch>(
      history.absolutePath(),
      QStringList{history.fileName(),
                  QFileInfo(HistoryJournal::pathFor(state_->historyPath)).fileName()},
      scheduler, [weak] {
        if (const std::shared_ptr<State> state = weak.lock())
          state->writer.checkFiles();
      });
}

void HistoryStore::holdRewrites() {
  state_->writer.hold();
}

void HistoryStore::setWriteListener(HistoryWriter::Listener listener) {
  state_->writer.setListener(std::move(listener));
}

void HistoryStore::setOutsideWriteListener(HistoryWriter::OutsideListener listener) {
  state_->writer.setOutsideListener(std::move(listener));
}

void HistoryStore::followJournalWith(Scheduler& scheduler) {
  state_->writer.followWith(scheduler);
}

void HistoryStore::catchUp() {
  state_->writer.catchUp();
}

qsizetype HistoryStore::unwrittenChanges() const {
  return state_->writer.unwrittenChanges();
}

bool HistoryStore::lastLoadFailed() const {
  return state_->lastLoadFailed;
}

const std::optional<HistoryLoadDamage>& HistoryStore::lastLoadDamage() const {
  return state_->damage;
}

QCoro::Task<QSet<QString>> HistoryStore::setAsideRecordingNames() const {
  QFuture<QSet<QString>> reading = state_->work.run(
      [path = state_->historyPath] { return orvane::setAsideRecordingNames(path); });
  co_return co_await reading;
}

bool HistoryStore::lastWriteSucceeded() const {
  return state_->writer.lastWriteSucceeded();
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
      state->work.run([folder = state->recordingsDir, released, referencedPaths] {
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
  state_->writer.setGuard(std::move(guard));
}

std::unique_ptr<HistoryStore> HistoryStore::fromPaths(const AppPaths& paths, const Clock& clock) {
  return std::make_unique<HistoryStore>(
      QDir(paths.appDataDir()).filePath(QStringLiteral("history.json")), paths.recordingsDir(),
      clock, &audioFileDurationSeconds);
}

}  // namespace orvane
