#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/history/history_recovery.h"
#include "core/src/history/managed_audio.h"
#include "core/src/util/clock.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

class AppPaths;
class HistoryRewriteGuard;

// Owns "history.json" in the application-data folder: the list of records, newest first, in
// the deterministic JSON form. The history controller loads it once and keeps the list; every
// write goes through the store's one queue, in order, and replaces the file atomically. Only
// the newest list waiting in the queue is written: a save superseded before its turn completes
// with the outcome of the write that replaced it. A write encodes only the records that changed
// since the write before; the others are copied from the file written then (or loaded, once
// checked in the background), so a long history costs a copy, not an encoding.
//
// What the file on disk holds is never lost to a rewrite: nothing is written before a load has
// completed (a list built before then knows nothing of the file); after a load that failed,
// the file is copied aside ("history.json.unreadable-<stamp>") before it is first rewritten;
// and a rewrite guard (the legacy backup), once installed, must have run before the first
// rewrite and runs again before every rewrite while its backup is missing. Until all of that
// is done, writes are held (flush throws HistoryWriteHeldException, save reports false) and
// tried again with the next write.
class HistoryStore {
 public:
  // The length in seconds of a recording, from its headers; none when unknown. Runs on a
  // worker thread.
  using DurationProbe = std::function<std::optional<double>(const QString& path)>;

  HistoryStore(QString historyPath, QString recordingsDir, const Clock& clock,
               DurationProbe probeDuration);
  // "history.json" in the application-data folder, the recordings folder, and recordings
  // measured with audioFileDurationSeconds.
  static std::unique_ptr<HistoryStore> fromPaths(const AppPaths& paths, const Clock& clock);
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;
  ~HistoryStore();

  const QString& historyPath() const;
  const QString& recordingsDir() const;

  // The stored records, with the durations of records stored without one measured from their
  // recordings inside the recordings folder (held in memory until the next write). A missing
  // file gives none; a file that cannot be read or decoded gives none, logged at WARNING, and
  // is left as it is until it has been copied aside. Never fails.
  QCoro::Task<QList<HistoryRecord>> load();
  // Whether the latest load found a file it could not read or decode (the records it gave are
  // then not what the file holds).
  bool lastLoadFailed() const;

  // Throws HistoryDecodeException: "history.json is not a JSON array", a record's decoding
  // failure, or the JSON parser's.
  static QList<HistoryRecord> decode(const QByteArray& utf8);
  static QByteArray encode(const QList<HistoryRecord>& records);

  // Queues a rewrite of the file with `records` and completes when it is done. flush passes a
  // failure on; save logs it at SEVERE ("history save failed: ...") and answers whether the
  // file was written.
  QCoro::Task<void> flush(QList<HistoryRecord> records);
  QCoro::Task<bool> save(QList<HistoryRecord> records);
  // Completes when every write queued so far has finished.
  QCoro::Task<void> drained();
  // Whether the latest write finished with the file replaced.
  bool lastWriteSucceeded() const;

  // Deletes a record's recording when it lies inside the recordings folder.
  QCoro::Task<HistoryAudioDeletionResult> deleteManagedAudio(QString path) const;

  // Installs the guard that runs before every rewrite (none: no guard). The store owns it
  // from now on, together with its queued writes, which may outlive the store.
  void setRewriteGuard(std::shared_ptr<HistoryRewriteGuard> guard);

 private:
  struct State;
  struct PendingWrite;
  static QCoro::Task<void> rewrite(std::shared_ptr<State> state,
                                   std::shared_ptr<PendingWrite> write);
  static QCoro::Task<void> encodeAhead(std::shared_ptr<State> state, QList<HistoryRecord> records);
  QCoro::Task<void> write(QList<HistoryRecord> records);

  std::shared_ptr<State> state_;
  SerialQueue writes_;
};

}  // namespace orvane
