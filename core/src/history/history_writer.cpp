#include "core/src/history/history_writer.h"

#include <QCoroFuture>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "core/src/history/encoded_history.h"
#include "core/src/history/history_journal.h"
#include "core/src/history/history_rewrite_guard.h"
#include "core/src/history/history_write_held_exception.h"
#include "core/src/history/outside_history_copy.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/freed_memory.h"
#include "core/src/util/logger.h"
#include "core/src/util/pool_work.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));

// The generation of a file that holds less than the list loaded (a journal was replayed over
// it, a damaged file salvaged), or that is not the file this writer left.
constexpr qint64 kFileBehind = std::numeric_limits<qint64>::min() / 2;
// No list was ever given without the changes that made it.
constexpr qint64 kNoGap = std::numeric_limits<qint64>::min();

// What kept a write from happening, for the log and for the person: the system's error number
// (EIO when the failure named none), 0 for a write that was held.
int errorNumberOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const HistoryWriteHeldException& held) {
    return held.errorNumber();
  } catch (const FileIoException& error) {
    return error.errorNumber() != 0 ? error.errorNumber() : EIO;
  } catch (...) {
    return EIO;
  }
}

QString describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// A coroutine function, not a capturing lambda: the queue's job may outlive a lambda's closure.
QCoro::Task<void> adoptJournal(std::shared_ptr<HistoryJournal> journal, PoolWork work,
                               qint64 validBytes) {
  // It looks at the file: on the pool, as every other step of the journal.
  QFuture<void> adopting = work.run([journal, validBytes] { journal->adoptExisting(validBytes); });
  co_await adopting;
}

std::exception_ptr heldByTheQuit() {
  return std::make_exception_ptr(
      HistoryWriteHeldException(QStringLiteral("the quit has ended the history's rewrites")));
}

std::exception_ptr heldByTheEnd() {
  return std::make_exception_ptr(
      HistoryWriteHeldException(QStringLiteral("the history store has ended")));
}

}  // namespace

struct HistoryWriter::State {
  State(QString path, UnreadableFileCopy copy, PoolWork pool, const Clock& time)
      : historyPath(std::move(path)),
        copyAside(std::move(copy)),
        work(std::move(pool)),
        clock(&time),
        journal(std::make_shared<HistoryJournal>(HistoryJournal::pathFor(historyPath))) {}

  QString historyPath;
  UnreadableFileCopy copyAside;
  PoolWork work;  // every step on a worker thread
  const Clock* clock;
  std::shared_ptr<HistoryRewriteGuard> guard;
  Listener listener;
  OutsideListener outsideListener;
  std::unique_ptr<Alarm> follow;
  bool began = false;
  bool held = false;
  bool ended = false;  // the writer is gone: nothing new starts

  // The newest list, and its generation: how many lists were given before it.
  QList<HistoryRecord> newest;
  qint64 generation = 0;
  // The latest generation given without the changes that made it: until the file holds it, the
  // journal cannot lead from the file to the newest list.
  qint64 gapGeneration = kNoGap;

  // The file: the generation it holds, and which file it is (the one written last or loaded;
  // while a write renames its own into place, that one too).
  qint64 fileGeneration = 0;
  FileIdentity file;
  FileIdentity committing;
  std::shared_ptr<EncodedHistory> encoded = std::make_shared<EncodedHistory>();
  bool lastWriteSucceeded = false;
  int lastError = 0;

  // The file at the path was found not to be the one this writer left: another program's, read
  // (and copied aside if need be) before the list goes over it.
  bool overOutsideFile = false;
  // The records the copies of this run keep.
  QSet<QString> keptAside;
  // Whole writes in answer to another program's since the history last changed here, and when
  // one of its writes was last seen.
  int outsideAnswers = 0;
  std::chrono::microseconds lastOutsideWrite{0};
  bool toldKeepsWriting = false;

  // The journal, with its own queue: an append never waits for a write of the file.
  std::shared_ptr<HistoryJournal> journal;
  SerialQueue journalWrites{kLogger, QStringLiteral("history journal write failed")};
  // Changes whose append failed, oldest first: appended before any later one, so that the
  // journal never skips a change, and let go once the file holds them.
  std::vector<HistoryJournal::Entry> unjournaled;
  qint64 changesSinceWrite = 0;

  // The steps on the file, one at a time.
  bool running = false;
  bool writeWanted = false;
  bool confirmWanted = false;  // the file must be checked to be the one written last
  bool checkWanted = false;    // someone may have touched the file: written whole if so
  bool followWanted = false;
  std::optional<QList<HistoryRecord>> toAdopt;
  struct Waiter {
    qint64 generation;
    AsyncLatch latch;
    std::shared_ptr<std::exception_ptr> failure;
  };
  std::vector<Waiter> waiters;  // by the generation the file must hold
  std::vector<AsyncLatch> idle;

  struct Appended {
    bool inJournal = false;
    FileIdentity file;  // history.json right after the append
  };
  // What the journal's look at its file found.
  struct JournalSeen {
    bool newlyLost = false;
    std::optional<qint64> lostUpTo;
  };

  bool journalCovers() const { return gapGeneration <= fileGeneration; }
  // The file is not the one written last: the whole list goes over it.
  void noteOutsideFile() {
    overOutsideFile = true;
    fileGeneration = std::min(fileGeneration, kFileBehind);
  }
  // Whether another program's write seen now may be answered with the whole list.
  bool mayAnswerOutsideWrite() {
    const std::chrono::microseconds now = clock->monotonic();
    if (now - lastOutsideWrite >= kOutsidePause)
      outsideAnswers = 0;
    lastOutsideWrite = now;
    if (outsideAnswers < kOutsideAnswers) {
      ++outsideAnswers;
      return true;
    }
    if (!std::exchange(toldKeepsWriting, true)) {
      kLogger.warning(
          QStringLiteral("another program keeps writing the history: its writes are not "
                         "answered until the history changes here"));
      if (OutsideListener told = outsideListener)
        told({HistoryOutsideWrite::Kind::keepsWriting, {}});
    }
    return false;
  }
  bool isTheFile(const FileIdentity& seen) const {
    return file.matches(seen) || committing.matches(seen);
  }
  void forgetWritten() {
    std::erase_if(unjournaled, [this](const HistoryJournal::Entry& entry) {
      return entry.sequence <= fileGeneration;
    });
  }

  // Completes the waiters for generations up to `upTo`: with `failure`, or written.
  void resolve(qint64 upTo, const std::exception_ptr& failure) {
    std::vector<Waiter> due;
    std::erase_if(waiters, [&](const Waiter& waiter) {
      if (waiter.generation > upTo)
        return false;
      due.push_back(waiter);
      return true;
    });
    // A waiter resumed here may ask for more: everything of this step is done before.
    for (const Waiter& waiter : due) {
      *waiter.failure = failure;
      waiter.latch.set();
    }
  }

  static void pump(const std::shared_ptr<State>& s) {
    if (s->running)
      return;
    s->running = true;
    run(s);  // runs up to its first wait; the task keeps the state alive
  }

  // What kept the file from holding a generation; none once it does. (A task cannot give an
  // exception_ptr itself.)
  struct Outcome {
    std::exception_ptr failure;
  };

  static QCoro::Task<Outcome> awaitFile(std::shared_ptr<State> s, qint64 generation) {
    if (s->ended)
      co_return Outcome{heldByTheEnd()};
    if (s->held)
      co_return Outcome{heldByTheQuit()};
    const Waiter waiter{generation, AsyncLatch(), std::make_shared<std::exception_ptr>()};
    s->waiters.push_back(waiter);
    s->writeWanted = true;
    s->confirmWanted = true;
    pump(s);
    co_await waiter.latch.wait();
    co_return Outcome{*waiter.failure};
  }

  static QCoro::Task<void> run(std::shared_ptr<State> s) {
    for (;;) {
      try {
        if (s->ended)
          break;
        if (s->toAdopt) {
          QList<HistoryRecord> records = *std::exchange(s->toAdopt, std::nullopt);
          QCoro::Task<void> adopting = adopt(s, std::move(records));
          co_await adopting;
          continue;
        }
        if (!s->held && s->checkWanted) {
          QCoro::Task<void> checking = checkStep(s);
          co_await checking;
          continue;
        }
        if (!s->held && s->writeWanted) {
          QCoro::Task<void> writing = writeStep(s);
          co_await writing;
          continue;
        }
        if (!s->held && s->followWanted) {
          s->followWanted = false;
          QFuture<void> following = s->work.run(
              [encoded = s->encoded, records = s->newest] { encoded->follow(records); });
          co_await following;
          continue;
        }
      } catch (const std::exception& error) {
        kLogger.severe(QStringLiteral("history writer step failed"),
                       QString::fromUtf8(error.what()));
      }
      break;
    }
    s->running = false;
    if (s->ended)
      s->resolve(std::numeric_limits<qint64>::max(), heldByTheEnd());
    else if (s->held)
      s->resolve(std::numeric_limits<qint64>::max(), heldByTheQuit());
    for (const AsyncLatch& latch : std::exchange(s->idle, {}))
      latch.set();
  }

  static QCoro::Task<void> adopt(std::shared_ptr<State> s, QList<HistoryRecord> records) {
    QFuture<void> reading = s->work.run([encoded = s->encoded, path = s->historyPath, records] {
      encoded->adopt(path, records);
      // Checking a long history leaves megabytes of encoded records freed.
      returnFreedMemory();
    });
    co_await reading;
  }

  // Writes the newest list, unless the file holds it already and is still the file written.
  static QCoro::Task<void> writeStep(std::shared_ptr<State> s) {
    s->writeWanted = false;
    if (s->fileGeneration >= s->generation) {
      if (!std::exchange(s->confirmWanted, false)) {
        s->resolve(s->fileGeneration, nullptr);
        co_return;
      }
      QFuture<FileIdentity> looking =
          s->work.run([path = s->historyPath] { return FileIdentity::ofPath(path); });
      const FileIdentity now = co_await looking;
      if (s->file.matches(now)) {
        if (s->fileGeneration >= s->generation)
          s->resolve(s->fileGeneration, nullptr);
        else
          s->writeWanted = true;  // a change came meanwhile
        co_return;
      }
      kLogger.warning(
          QStringLiteral("history.json is gone or is another file than the one "
                         "written last: writing the whole history"));
      s->noteOutsideFile();
    }
    s->confirmWanted = false;
    // The journal first gets what it lacks, so that it never skips what the file is about to
    // hold: a small write may fit where the whole file does not.
    if (!s->unjournaled.empty()) {
      auto appended = std::make_shared<Appended>();
      s->journalWrites.enqueue(
          [s, appended] { return append(s, std::nullopt, std::move(appended)); });
      QCoro::Task<void> appending = s->journalWrites.drained();
      co_await appending;
    }
    QCoro::Task<void> writing = writeFile(s);
    co_await writing;
  }

  static QCoro::Task<void> writeFile(std::shared_ptr<State> s) {
    const QList<HistoryRecord> records = s->newest;
    const qint64 generation = s->generation;
    s->changesSinceWrite = 0;
    // The write leaves the encoding with the newest list: nothing left to follow.
    s->followWanted = false;
    if (s->follow)
      s->follow->stop();
    std::exception_ptr failure;
    try {
      if (s->overOutsideFile) {
        QCoro::Task<void> keeping = keepOutsideFile(s, records);
        co_await keeping;
      }
      QCoro::Task<bool> copying = s->copyAside.ensure();
      if (!co_await copying) {
        throw HistoryWriteHeldException(
            QStringLiteral("history.json could not be read and is not yet copied aside"),
            s->copyAside.lastError());
      }
      if (const std::shared_ptr<HistoryRewriteGuard> guard = s->guard) {
        QCoro::Task<bool> guarding = guard->beforeRewrite();
        if (!co_await guarding) {
          throw HistoryWriteHeldException(QStringLiteral("history.json is not yet backed up"),
                                          guard->holdingError());
        }
      }
      auto written = std::make_shared<FileIdentity>();
      // Only the records changed since the last write are encoded; the others are copied from
      // the file written then.
      FileFiller fill = [encoded = s->encoded, records, written](int fd, const QString& tempPath) {
        std::optional<FileIoException> error = encoded->write(fd, tempPath, records);
        if (!error)
          *written = FileIdentity::ofDescriptor(fd);
        return error;
      };
      BeforeCommit commit = [s, written] { s->committing = *written; };
      QCoro::Task<void> replacing =
          atomicWriteWith(s->historyPath, std::move(fill), std::move(commit), &s->work);
      co_await replacing;
      s->file = *written;
    } catch (...) {
      failure = std::current_exception();
      // Renamed or not, the file at the path is no longer known for sure.
      if (s->committing.kind != FileIdentity::Kind::unknown)
        s->file = FileIdentity{};
    }
    s->committing = FileIdentity{};
    s->lastWriteSucceeded = !failure;
    s->lastError = failure ? errorNumberOf(failure) : 0;
    if (s->guard)
      s->guard->afterRewrite(!failure);
    if (!failure) {
      s->overOutsideFile = false;
      s->fileGeneration = std::max(s->fileGeneration, generation);
      s->forgetWritten();
      s->journalWrites.enqueue([s, generation] { return dropJournalEntries(s, generation); });
    } else if (s->lastError == 0) {
      // Held until a copy is due: the next write tries again (a save asked for says so).
      kLogger.info(QStringLiteral("history write held: ") + describe(failure));
    } else {
      // Failed, or held because what must be kept first could not be written: the person is
      // told through the listener either way.
      kLogger.severe(QStringLiteral("history save failed: ") + describe(failure));
    }
    if (Listener listener = s->listener)
      listener(!failure, s->lastError);
    s->resolve(generation, failure);
  }

  // Copies another program's file aside when it holds records that neither `records` nor the
  // copies made before hold; throws HistoryWriteHeldException when it could not be read or
  // copied.
  static QCoro::Task<void> keepOutsideFile(std::shared_ptr<State> s, QList<HistoryRecord> records) {
    QFuture<OutsideHistoryCopy> copying =
        s->work.run([path = s->historyPath, records, kept = s->keptAside, now = s->clock->now()] {
          return copyOutsideHistory(path, records, kept, now);
        });
    const OutsideHistoryCopy copy = co_await copying;
    if (!copy.error.isEmpty()) {
      throw HistoryWriteHeldException(
          QStringLiteral("the history.json another program left could not be copied aside: ") +
              copy.error,
          copy.errorNumber);
    }
    if (copy.copyPath.isEmpty())
      co_return;
    s->keptAside += copy.ids;
    kLogger.warning(QStringLiteral("the history.json another program left held %1 record(s) the "
                                   "list lacks: copied aside to %2")
                        .arg(copy.ids.size())
                        .arg(copy.copyPath));
    if (OutsideListener told = s->outsideListener)
      told({HistoryOutsideWrite::Kind::copiedAside, copy.copyPath});
  }

  static QCoro::Task<void> dropJournalEntries(std::shared_ptr<State> s, qint64 written) {
    // A journal left as it was is replayed over a file that holds it already: no harm done.
    if (s->ended)
      co_return;
    QFuture<std::optional<FileIoException>> dropping =
        s->work.run([journal = s->journal, written] { return journal->dropUpTo(written); });
    if (const std::optional<FileIoException> error = co_await dropping)
      kLogger.warning(QStringLiteral("history journal not emptied: ") +
                      QString::fromUtf8(error->what()));
  }

  // Appends the changes the journal lacks, then `entry`, and looks at the file it lies beside.
  static QCoro::Task<void> append(std::shared_ptr<State> s,
                                  std::optional<HistoryJournal::Entry> entry,
                                  std::shared_ptr<Appended> out) {
    if (s->ended) {
      if (entry)
        kLogger.severe(QStringLiteral("history change not saved: the history store has ended"));
      co_return;
    }
    s->forgetWritten();
    std::vector<HistoryJournal::Entry> entries = s->unjournaled;
    const std::size_t late = entries.size();
    if (entry)
      entries.push_back(*entry);
    if (entries.empty())
      co_return;
    struct Result {
      std::optional<FileIoException> error;
      FileIdentity file;
      JournalSeen journal;
    };
    QFuture<Result> appending = s->work.run([journal = s->journal, path = s->historyPath, entries] {
      const bool wasLost = journal->lostUpTo().has_value();
      Result appended{journal->append(entries), {}, {}};
      appended.journal.lostUpTo = journal->lostUpTo();
      appended.journal.newlyLost = !wasLost && appended.journal.lostUpTo.has_value();
      if (!appended.error)
        appended.file = FileIdentity::ofPath(path);
      return appended;
    });
    const Result result = co_await appending;
    if (result.journal.lostUpTo) {
      // Kept for a fresh journal, which starts once the file holds what the lost one held.
      if (entry)
        s->unjournaled.push_back(*entry);
      noteJournalLost(s, result.journal);
      co_return;
    }
    if (result.error) {
      if (entry) {
        if (s->unjournaled.empty()) {
          kLogger.warning(
              QStringLiteral("history journal append failed; changes wait for the file: ") +
              QString::fromUtf8(result.error->what()));
        }
        s->unjournaled.push_back(*entry);
      }
      co_return;
    }
    if (late > 0)
      kLogger.info(
          QStringLiteral("history journal written again: %1 changes appended late").arg(late));
    s->unjournaled.clear();
    out->inJournal = true;
    out->file = result.file;
  }

  // Someone else's hand may have been on the file: unless it is still the one written last (or
  // loaded), the whole newest list is written.
  static QCoro::Task<void> checkStep(std::shared_ptr<State> s) {
    s->checkWanted = false;
    // After a write that failed no one knows the file: the retries of that write write it.
    if (s->file.kind == FileIdentity::Kind::unknown)
      co_return;
    QFuture<FileIdentity> looking =
        s->work.run([path = s->historyPath] { return FileIdentity::ofPath(path); });
    const FileIdentity now = co_await looking;
    if (s->isTheFile(now) || s->file.kind == FileIdentity::Kind::unknown)
      co_return;
    // A file deleted is always written again; another writer's file only a few times in a row.
    if (now.kind == FileIdentity::Kind::present && !s->mayAnswerOutsideWrite())
      co_return;
    kLogger.warning(
        QStringLiteral("history.json is gone or is another file than the one written last: "
                       "writing the whole history"));
    s->noteOutsideFile();
    s->writeWanted = true;
  }

  static QCoro::Task<void> verifyJournal(std::shared_ptr<State> s) {
    if (s->ended)
      co_return;
    QFuture<JournalSeen> looking = s->work.run([journal = s->journal] {
      const bool newlyLost = journal->verify();
      return JournalSeen{newlyLost, journal->lostUpTo()};
    });
    const JournalSeen seen = co_await looking;
    if (seen.newlyLost)
      noteJournalLost(s, seen);
  }

  // The journal's file is gone or another: the changes it held since the file was written are
  // kept by nothing but the newest list, which is written whole; a fresh journal starts over
  // the file once it holds them.
  static void noteJournalLost(const std::shared_ptr<State>& s, const JournalSeen& seen) {
    const qint64 lostUpTo = *seen.lostUpTo;
    if (seen.newlyLost) {
      kLogger.warning(
          QStringLiteral("history.json.journal is gone or is another file than the one "
                         "written: writing the whole history"));
    }
    s->gapGeneration = std::max(s->gapGeneration, lostUpTo);
    if (s->fileGeneration >= lostUpTo) {
      const qint64 written = s->fileGeneration;
      s->journalWrites.enqueue([s, written] { return dropJournalEntries(s, written); });
    } else if (!s->held) {
      s->writeWanted = true;
      pump(s);
    }
  }
};

HistoryWriter::HistoryWriter(QString historyPath, UnreadableFileCopy copyAside, PoolWork work,
                             const Clock& clock)
    : state_(std::make_shared<State>(std::move(historyPath), std::move(copyAside), std::move(work),
                                     clock)) {}

HistoryWriter::~HistoryWriter() {
  end();
}

void HistoryWriter::end() {
  state_->ended = true;
  state_->listener = {};
  state_->outsideListener = {};
  state_->follow.reset();
}

UnreadableFileCopy& HistoryWriter::copyAside() {
  return state_->copyAside;
}

void HistoryWriter::begin(HistoryWriterStart start) {
  const std::shared_ptr<State> s = state_;
  s->began = true;
  // A later load starts a generation of its own: what was asked before it still completes.
  s->newest = std::move(start.records);
  const qint64 generation = ++s->generation;
  s->fileGeneration = start.fileBehind    ? kFileBehind
                      : start.fileDiffers ? generation - 1
                                          : generation;
  s->gapGeneration = kNoGap;
  s->file = start.file;
  s->unjournaled.clear();
  // The journal as this load found it; behind whatever an earlier load queued on it.
  s->journalWrites.enqueue([journal = s->journal, work = s->work, bytes = start.journalBytes] {
    return adoptJournal(journal, work, bytes);
  });
  if (!start.fileBehind) {
    // A journal of nothing but a torn entry goes.
    s->journalWrites.enqueue(
        [s, generation = s->generation] { return State::dropJournalEntries(s, generation); });
  }
  if (!start.fileRecords.isEmpty())
    s->toAdopt = std::move(start.fileRecords);
  if (start.fileBehind)
    s->writeWanted = true;  // the file catches up, and the journal is emptied
  State::pump(s);
}

bool HistoryWriter::began() const {
  return state_->began;
}

void HistoryWriter::catchUp() {
  const std::shared_ptr<State> s = state_;
  if (!s->began || s->held || s->fileGeneration >= s->generation)
    return;
  s->writeWanted = true;
  State::pump(s);
}

QCoro::Task<bool> HistoryWriter::saveChanges(QList<HistoryRecord> records,
                                             QList<HistoryChange> changes, bool writeSoon) {
  const std::shared_ptr<State> s = state_;
  if (!s->began) {
    kLogger.severe(
        QStringLiteral("history save failed: history.json has not been loaded yet, "
                       "not overwriting it"));
    co_return false;
  }
  const qint64 generation = ++s->generation;
  s->newest = std::move(records);
  s->outsideAnswers = 0;  // a change here: its write may be answered again
  QByteArray bytes;
  for (const HistoryChange& change : changes)
    bytes += HistoryJournal::entry(change);
  auto appended = std::make_shared<State::Appended>();
  s->journalWrites.enqueue([s, entry = HistoryJournal::Entry{generation, std::move(bytes)},
                            appended] { return State::append(s, entry, appended); });
  QCoro::Task<void> appending = s->journalWrites.drained();
  co_await appending;
  const bool overTheFile = s->isTheFile(appended->file);
  if (appended->inJournal && overTheFile && s->journalCovers()) {
    if (!s->held) {
      if (writeSoon || ++s->changesSinceWrite >= kJournalWriteEntries) {
        s->writeWanted = true;
        State::pump(s);
      } else if (s->follow) {
        s->follow->arm(kFollowPause);  // a later change moves the moment
      }
    }
    co_return true;
  }
  if (appended->inJournal && !overTheFile) {
    kLogger.warning(
        QStringLiteral("history.json is gone or is another file than the one its "
                       "journal was written against: writing the whole history"));
    s->noteOutsideFile();
  }
  // The journal alone does not keep it: saved once the file holds it.
  QCoro::Task<State::Outcome> writing = State::awaitFile(s, generation);
  const State::Outcome outcome = co_await writing;
  co_return !outcome.failure;
}

QCoro::Task<void> HistoryWriter::write(QList<HistoryRecord> records) {
  const std::shared_ptr<State> s = state_;
  if (!s->began) {
    throw HistoryWriteHeldException(
        QStringLiteral("history.json has not been loaded yet, not overwriting it"));
  }
  if (s->held)
    std::rethrow_exception(heldByTheQuit());
  if (!records.isSharedWith(s->newest) && records != s->newest) {
    s->newest = std::move(records);
    s->gapGeneration = ++s->generation;
    s->outsideAnswers = 0;
  }
  QCoro::Task<State::Outcome> writing = State::awaitFile(s, s->generation);
  const State::Outcome outcome = co_await writing;
  if (outcome.failure)
    std::rethrow_exception(outcome.failure);
}

QCoro::Task<void> HistoryWriter::keepUnwritten() {
  const std::shared_ptr<State> s = state_;
  s->forgetWritten();
  if (!s->journalCovers()) {
    kLogger.severe(
        QStringLiteral("history not saved at the quit: the list the file lacks is "
                       "not in its journal"));
    co_return;
  }
  const qsizetype count = qsizetype(s->unjournaled.size());
  if (count > 0) {
    auto appended = std::make_shared<State::Appended>();
    s->journalWrites.enqueue([s, appended] { return State::append(s, std::nullopt, appended); });
    QCoro::Task<void> appending = s->journalWrites.drained();
    co_await appending;
    if (!appended->inJournal) {
      kLogger.severe(
          QStringLiteral("history not saved at the quit: %1 changes could not be kept").arg(count));
      co_return;
    }
  }
  kLogger.warning(
      QStringLiteral("history not written at the quit: its journal keeps every "
                     "change for the next start"));
}

QCoro::Task<void> HistoryWriter::drained() {
  const std::shared_ptr<State> s = state_;
  // A step of one may ask for a step of the other (a write drops journal entries, a lost
  // journal asks for a write).
  for (;;) {
    if (s->running) {
      AsyncLatch idle;
      s->idle.push_back(idle);
      co_await idle.wait();
    } else if (s->journalWrites.hasUnfinished()) {
      QCoro::Task<void> journaling = s->journalWrites.drained();
      co_await journaling;
    } else {
      break;
    }
  }
}

void HistoryWriter::checkFiles() {
  const std::shared_ptr<State> s = state_;
  if (!s->began || s->ended)
    return;
  s->journalWrites.enqueue([s] { return State::verifyJournal(s); });
  if (s->held)
    return;
  s->checkWanted = true;
  State::pump(s);
}

void HistoryWriter::hold() {
  state_->held = true;
  state_->followWanted = false;
  if (state_->follow)
    state_->follow->stop();
  // Nothing waits for a write that will not come; one under way still ends.
  if (!state_->running)
    state_->resolve(std::numeric_limits<qint64>::max(), heldByTheQuit());
}

void HistoryWriter::followWith(Scheduler& scheduler) {
  state_->follow = scheduler.alarm([weak = std::weak_ptr<State>(state_)] {
    const std::shared_ptr<State> s = weak.lock();
    if (!s || s->held || s->fileGeneration >= s->generation)
      return;
    s->followWanted = true;
    State::pump(s);
  });
}

void HistoryWriter::setGuard(std::shared_ptr<HistoryRewriteGuard> guard) {
  state_->guard = std::move(guard);
}

void HistoryWriter::setListener(Listener listener) {
  state_->listener = std::move(listener);
}

void HistoryWriter::setOutsideListener(OutsideListener listener) {
  state_->outsideListener = std::move(listener);
}

bool HistoryWriter::lastWriteSucceeded() const {
  return state_->lastWriteSucceeded;
}

int HistoryWriter::lastError() const {
  return state_->lastError;
}

qsizetype HistoryWriter::unwrittenChanges() const {
  const std::shared_ptr<State> s = state_;
  return qsizetype(std::count_if(
      s->unjournaled.begin(), s->unjournaled.end(),
      [&s](const HistoryJournal::Entry& entry) { return entry.sequence > s->fileGeneration; }));
}

}  // namespace orvane
