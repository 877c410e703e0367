#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/history/history_change.h"
#include "core/src/history/history_load_damage.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_recovery.h"
#include "core/src/history/managed_audio.h"
#include "core/src/util/clock.h"
#include "core/src/util/scheduler.h"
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
//
// A change saved with saveChange counts as saved once it is in the journal beside the file
// ("history.json.journal", see HistoryJournal): a few bytes flushed to the device, whatever the
// length of the history. The file itself is rewritten afterwards in the background (coalesced
// like every write) and the journal entries it then holds are dropped; a start replays what is
// left of the journal over the file, so a kill at any moment loses nothing saved.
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
  // recordings inside the recordings folder, and a recording outside that folder replaced by
  // the file of its name inside it (a copied home; both held in memory until the next write). A
  // missing file gives none; a damaged file gives the records that could be read, logged at
  // WARNING, and is copied aside before the load completes (it is left as it is until that
  // copy exists). Never fails.
  QCoro::Task<QList<HistoryRecord>> load();
  // Whether the latest load found a file it could not read or decode (the records it gave are
  // then not what the file holds).
  bool lastLoadFailed() const;
  // What the latest load kept of a damaged file, which it copied aside at once; none when the
  // file read whole (or was empty).
  const std::optional<HistoryLoadDamage>& lastLoadDamage() const;
  // The recording file names that the copies of damaged history files set aside beside it
  // still mention: the records they hold may name those recordings. Reads on a worker thread.
  QCoro::Task<QSet<QString>> setAsideRecordingNames() const;

  // Throws HistoryDecodeException: "history.json is not a JSON array", a record's decoding
  // failure, or the JSON parser's.
  static QList<HistoryRecord> decode(const QByteArray& utf8);
  static QByteArray encode(const QList<HistoryRecord>& records);

  // Queues a rewrite of the file with `records` and completes when it is done. flush passes a
  // failure on; save logs it at SEVERE ("history save failed: ...") and answers whether the
  // file was written.
  QCoro::Task<void> flush(QList<HistoryRecord> records);
  QCoro::Task<bool> save(QList<HistoryRecord> records);
  // Saves `change`, which made `records` of the list, and answers whether it is saved: in the
  // journal, or (when the journal cannot be written) by a rewrite of the file. The file is
  // rewritten with `records` in the background: at once when `rewriteSoon`, else (frequent
  // small changes: upload progress) only once the journal holds kJournalRewriteEntries
  // changes, or with the next rewrite. A failure is logged as save logs it.
  QCoro::Task<bool> saveChange(QList<HistoryRecord> records, HistoryChange change,
                               bool rewriteSoon = true);
  // Completes when every write queued so far has finished, the journal's included.
  QCoro::Task<void> drained();
  // For quit: no rewrite of the file is queued from now on (one queued already still runs). A
  // change saved later stays in the journal, which the next start writes into the file; a
  // flush or save fails as held. So no rewrite outlasts the settings flush that ends the quit.
  void holdRewrites();

  // Changes left to the journal alone before the file is rewritten all the same.
  static constexpr qint64 kJournalRewriteEntries = 200;
  // Until the file is rewritten, its writer keeps the list it wrote, which the list of later
  // changes no longer shares: with a long history, megabytes held twice. Once changes saved to
  // the journal alone have paused for kFollowPause on `scheduler`, the writer follows the newest
  // list instead (in the write queue, on a worker thread), away from the work of the change
  // itself (a dictation's paste comes right after its record is saved). Without this nothing
  // follows, and the file's next rewrite lets the old list go.
  void followJournalWith(Scheduler& scheduler);
  static constexpr Millis kFollowPause{5000};
  // Whether the latest write finished with the file replaced.
  bool lastWriteSucceeded() const;
  // Why the latest save could not write the file: the system's error number (EIO when the
  // failure named none); 0 after a save that wrote it, or one that quit held.
  int lastSaveError() const;

  // Deletes a record's recording when it lies inside the recordings folder. One that cannot be
  // deleted is noted as released (below), so that a later start deletes it.
  QCoro::Task<HistoryAudioDeletionResult> deleteManagedAudio(QString path) const;

  // Recordings the person let go ("released-recordings.json" beside the history, loaded with
  // it): a start never makes a record of one again. releaseAudio notes one and completes once
  // that is written (a failure is logged); it comes before the removal of the record that
  // names it, so that a kill in between still leaves it let go.
  QCoro::Task<void> releaseAudio(QString path);
  QSet<QString> releasedAudio() const;
  // Deletes the released recordings inside the recordings folder that none of `referencedPaths`
  // names, and forgets every one that is gone (or that a record holds); one whose deletion
  // fails stays noted for the next start. Deletes on a worker thread.
  QCoro::Task<void> sweepReleasedAudio(QSet<QString> referencedPaths);

  // Installs the guard that runs before every rewrite (none: no guard). The store owns it
  // from now on, together with its queued writes, which may outlive the store.
  void setRewriteGuard(std::shared_ptr<HistoryRewriteGuard> guard);

 private:
  struct State;
  struct PendingWrite;
  static QCoro::Task<void> rewrite(std::shared_ptr<State> state,
                                   std::shared_ptr<PendingWrite> write);
  static QCoro::Task<void> encodeAhead(std::shared_ptr<State> state, QList<HistoryRecord> records);
  static QCoro::Task<void> followWritten(std::shared_ptr<State> state,
                                         QList<HistoryRecord> records);
  // The pause after journal-only changes has passed: queues the writer's following of them.
  void queueFollow();
  static QCoro::Task<void> appendToJournal(std::shared_ptr<State> state, qint64 sequence,
                                           QByteArray entry, std::shared_ptr<bool> appended);
  static void compactJournal(const std::shared_ptr<State>& state, qint64 written);
  // Queues a rewrite with `records`, the list as of change number `sequence` (none: every change
  // saved so far), in place of a queued one of an older list that has not started.
  std::shared_ptr<PendingWrite> queueRewrite(QList<HistoryRecord> records,
                                             std::optional<qint64> sequence = std::nullopt);
  QCoro::Task<void> write(QList<HistoryRecord> records);

  std::shared_ptr<State> state_;
  SerialQueue writes_;
  std::unique_ptr<Alarm> follow_;  // armed while journal-only changes wait to be followed
};

}  // namespace orvane
