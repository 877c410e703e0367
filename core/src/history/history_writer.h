#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/src/history/file_identity.h"
#include "core/src/history/history_change.h"
#include "core/src/history/history_outside_write.h"
#include "core/src/history/history_record.h"
#include "core/src/history/unreadable_file_copy.h"
#include "core/src/util/clock.h"
#include "core/src/util/pool_work.h"
#include "core/src/util/scheduler.h"

namespace orvane {

class HistoryRewriteGuard;

// What a load found: where the writer starts.
struct HistoryWriterStart {
  // The list as loaded: the file with the journal replayed over it (generation 0).
  QList<HistoryRecord> records;
  // The records of the file exactly as it holds them, when it read whole: the writer copies
  // their bytes instead of encoding them again. Empty otherwise.
  QList<HistoryRecord> fileRecords;
  // The file does not hold `records` (a journal was replayed, a damaged file salvaged): it is
  // written as soon as it may be.
  bool fileBehind = false;
  // The list differs from the file only by what the load found out (measured durations,
  // recordings found in this home): held in memory, and written with the next write.
  bool fileDiffers = false;
  // The bytes of whole entries the journal held.
  qint64 journalBytes = 0;
  // "history.json" as the load read it.
  FileIdentity file;
};

// The one writer of "history.json" and of its journal (the design is told at the top of
// history_store.h). All calls on the main thread; the blocking work runs on worker threads,
// one step at a time for each file.
class HistoryWriter {
 public:
  // After every attempt to write the file: whether it was written and, if not, the system's
  // error number (0: held, which says nothing of the disk).
  using Listener = std::function<void(bool written, int error)>;
  // What another program's writes to the file made the writer do.
  using OutsideListener = std::function<void(const HistoryOutsideWrite& write)>;

  // Every step on a worker thread is counted in `work`; `clock` (which outlives the writer)
  // dates the copies of another program's files and paces the answers to its writes.
  HistoryWriter(QString historyPath, UnreadableFileCopy copyAside, PoolWork work,
                const Clock& clock);
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;
  // As end().
  ~HistoryWriter();
  // A step under way still ends (a write's rename and the flush of its folder); no step starts
  // after it, whatever was asked (a change not yet in the journal is logged as not saved), and
  // the listener and the follow timer are cut off at once. The quit drains the writer first.
  void end();

  // The copy of a damaged file that must exist before the file is first written.
  UnreadableFileCopy& copyAside();
  // Nothing is written before the load: a list built before then knows nothing of the file.
  void begin(HistoryWriterStart start);
  bool began() const;
  // Writes the newest list if the file lags behind it: after what held its write (the legacy
  // backup at the start) is done.
  void catchUp();

  // `records` is the newest list, made by `changes`; true once it is saved: in the journal
  // (over the file it was written against), or else by a write of the file. The file itself
  // is written at once when `writeSoon`, else once kJournalWriteEntries changes have gone to the
  // journal alone, or with the next write.
  QCoro::Task<bool> saveChanges(QList<HistoryRecord> records, QList<HistoryChange> changes,
                                bool writeSoon);
  // Completes once the file holds `records` (or a newer list); throws what kept it from being
  // written (HistoryWriteHeldException when it may not be written now).
  QCoro::Task<void> write(QList<HistoryRecord> records);
  // For a quit whose write failed: appends to the journal every change that neither the file
  // nor the journal holds, where a small write may still fit. Logs what became of them.
  QCoro::Task<void> keepUnwritten();
  // Completes when everything asked of the writer so far is done, the journal's work included.
  QCoro::Task<void> drained();
  // Someone else may have deleted, replaced or written over "history.json" or its journal: each
  // is looked at against the file this writer left there. A file that is not is written whole
  // with the newest list (at most kOutsideAnswers times in a row, below); a journal that is not
  // is left alone, and a fresh one starts over the file once the file holds every change the
  // lost one held.
  //
  // Before the list goes over a file that another program left, that file is read: when it
  // holds records the list lacks (a backup put back), it is copied aside first
  // ("history.json.overwritten-<stamp>", told through the outside listener), unless copies this
  // run made hold them already; the write waits until the copy exists.
  //
  // Two writers of one file (a second copy of the program over the folder) would answer each
  // other's whole write for as long as both run: another program's file is answered with the
  // list at most kOutsideAnswers times while its writes keep coming less than kOutsidePause
  // apart, and then no more (said once) until the history changes here.
  void checkFiles();
  // For quit: no write of the file starts from now on (one under way still ends); changes are
  // still saved to the journal, which the next start replays.
  void hold();

  // Until the file is written again, its encoding keeps the list it wrote, which the newest
  // list no longer shares: with a long history, megabytes held twice. Once changes saved to the
  // journal alone have paused for kFollowPause, the encoding follows the newest list instead.
  void followWith(Scheduler& scheduler);
  void setGuard(std::shared_ptr<HistoryRewriteGuard> guard);
  void setListener(Listener listener);
  void setOutsideListener(OutsideListener listener);

  bool lastWriteSucceeded() const;
  // Why the latest write failed: the system's error number (EIO when it named none); 0 after
  // one that wrote the file or was held.
  int lastError() const;
  // Changes neither the file nor the journal holds.
  qsizetype unwrittenChanges() const;

  static constexpr qint64 kJournalWriteEntries = 200;
  static constexpr Millis kFollowPause{5000};
  static constexpr int kOutsideAnswers = 3;
  static constexpr Millis kOutsidePause{60'000};

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace orvane
