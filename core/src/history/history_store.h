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
#include "core/src/history/history_writer.h"
#include "core/src/history/managed_audio.h"
#include "core/src/util/clock.h"
#include "core/src/util/pool_work.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class AppPaths;
class HistoryRewriteGuard;

// Owns "history.json" in the application-data folder: the list of records, newest first, in
// the deterministic JSON form, with its journal beside it ("history.json.journal", see
// HistoryJournal), and the recordings the person let go.
//
// How the history reaches the disk (HistoryWriter):
// - One writer owns the newest list and its generation (a count of the lists it was given).
//   Every change hands it the whole new list (shared, not copied) and the change itself.
// - The file is written by one loop, one write at a time, and always with the newest list as it
//   is when the write starts: a write is never of an older generation than one started before
//   it, so nothing older reaches the disk after something newer was started. A write asked for
//   while one runs is done after it, with whatever is newest then; everyone waiting for a
//   generation up to the one written completes with that write's outcome.
// - A change counts as saved once it is in the journal: appended and flushed to the device, in
//   the order of the changes, by the journal's own queue (an append never waits for the file).
//   A change whose append fails stays in memory and is appended before any later one (and
//   before the next write of the file), so the journal never skips a change; meanwhile the
//   change is saved only by a write of the file. After a write of generation G the journal's
//   entries up to G are dropped.
// - A journal is good only over the file it was written against: the writer knows the file it
//   last wrote or loaded (device, inode, size, modification time). When an append finds
//   "history.json" gone or another file, or a save or flush finds it so, the whole newest list
//   is written.
// - The journal knows its own file as well: an entry never goes to a path that no longer names
//   it (deleted, replaced, cut). The changes it held are then written with the whole list, and a
//   fresh journal starts over the file once the file holds them; meanwhile a change is saved
//   only by that write.
// - Another program's hand while nothing is saved (a sync tool, a clean-up, an older copy put
//   back or written over the file in place, the folder moved away) is seen by a watch on the
//   folder (HistoryFolderWatch): a second after either file changed, the writer looks at both
//   against the ones it left (device, inode, size and modification time), and writes what they
//   lack. Its own renames leave the files it knows, so they ask for nothing.
// - A file another program left that holds records the list lacks (a backup put back) is copied
//   aside ("history.json.overwritten-<stamp>") before the list goes over it, and the person is
//   told; the list still wins. Another writer's files are answered with the list only a few
//   times in a row, so that two writers of one file never answer each other without end; then
//   the person is told that another program keeps writing the history.
// - The file is written soon after an edit, a removal or a meeting change, only now and then
//   for a new dictation or an upload step (their journal entries keep them), and at once after
//   a start that replayed a journal or salvaged a damaged file. A damaged file is copied aside
//   ("history.json.unreadable-<stamp>") by the load, before anything can be written; the
//   salvaged list is written as soon as that copy exists. The legacy backup, once installed,
//   holds every write until its copy exists (the start's write is caught up after it ran).
// - Every write that fails is logged ("history save failed: ...") and told to the listener
//   (the history controller, which tells the person and tries again every 15 s); so is a write
//   held because its copy aside or backup could not be written (a full disk).
// - The quit: the coordinator's flush writes the newest list and waits for it; a flush that
//   fails appends to the journal the changes that neither holds (a small write may fit where the
//   file does not). Then holdRewrites: no write starts after it (one under way still ends), and
//   a change saved later goes to the journal alone, which the next start replays.
// Nothing is written before a load has completed: a list built before then knows nothing of
// the file.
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
  // No new step starts after it (one under way still ends); waits up to kEndWait for the store's
  // work on the thread pool to be over (logged when it gives up). The quit drains it first.
  ~HistoryStore();
  static constexpr Millis kEndWait{5000};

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

  // Writes the file with `records` and completes when it holds them (or a newer list). flush
  // passes a failure on, and completes once the store is drained (below): the quit's flush;
  // save (logged by the writer) answers whether the file was written.
  QCoro::Task<void> flush(QList<HistoryRecord> records);
  QCoro::Task<bool> save(QList<HistoryRecord> records);
  // Saves `changes`, which made `records` of the list, and answers whether they are saved: in
  // the journal over the file, or else by a write of the file. The file is written in the
  // background: at once when `rewriteSoon`, else (new dictations, upload progress) once the
  // journal holds kJournalRewriteEntries changes, or with the next write.
  QCoro::Task<bool> saveChanges(QList<HistoryRecord> records, QList<HistoryChange> changes,
                                bool rewriteSoon = true);
  QCoro::Task<bool> saveChange(QList<HistoryRecord> records, HistoryChange change,
                               bool rewriteSoon = true);
  // Writes the newest list if the file lags behind it (a replayed journal, a salvaged file):
  // once what held the start's write (the legacy backup) has run.
  void catchUp();
  // For a quit whose flush failed: the changes the file lacks go to the journal where they
  // still fit, for the next start; logged either way.
  QCoro::Task<void> keepUnwritten();
  // Completes when every write asked for so far has finished, the journal's included, and
  // nothing the store started on the thread pool still runs there.
  QCoro::Task<void> drained();
  // What the store and its parts (the legacy backup among them) run on the thread pool.
  const PoolWork& poolWork() const;
  // Watches the folder for "history.json" or its journal deleted, replaced or written over by
  // another program while nothing is saved: once the change settled (HistoryFolderWatch::kSettle
  // on `scheduler`), the writer looks at both and writes the whole newest list where it must.
  void watchFilesWith(Scheduler& scheduler);
  // For quit: no write of the file starts from now on (one under way still ends). A change
  // saved later stays in the journal, which the next start writes into the file; a flush or
  // save fails as held. So no write outlasts the settings flush that ends the quit.
  void holdRewrites();
  // Called after every attempt to write the file: whether it was written, and otherwise the
  // system's error number (0: held, which is no failure of the disk).
  void setWriteListener(HistoryWriter::Listener listener);
  // Told what another program's writes to the file made the writer do (a copy set aside, its
  // writes no longer answered).
  void setOutsideWriteListener(HistoryWriter::OutsideListener listener);

  // Changes left to the journal alone before the file is written all the same.
  static constexpr qint64 kJournalRewriteEntries = HistoryWriter::kJournalWriteEntries;
  // Once changes saved to the journal alone have paused for kFollowPause on `scheduler`, the
  // writer's encoding follows the newest list instead of holding the one it last wrote.
  void followJournalWith(Scheduler& scheduler);
  static constexpr Millis kFollowPause = HistoryWriter::kFollowPause;
  // Whether the latest write finished with the file replaced.
  bool lastWriteSucceeded() const;
  // Why the latest save could not write the file: the system's error number (EIO when the
  // failure named none); 0 after a save that wrote it, or one that quit held.
  int lastSaveError() const;
  // Changes that neither the file nor the journal holds.
  qsizetype unwrittenChanges() const;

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
  static QCoro::Task<void> drainedWork(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace orvane
