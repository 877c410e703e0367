#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "core/src/history/file_identity.h"
#include "core/src/history/history_change.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

// What a journal file held: its changes up to the first entry that does not check out, and how
// many bytes those take.
struct HistoryJournalContents {
  QList<HistoryChange> changes;
  qint64 validBytes = 0;
};

// "history.json.journal" beside "history.json": the changes made to the list since the file was
// last rewritten. A change is appended and flushed to the device before it counts as saved, so
// saving one costs its own bytes, not a rewrite of the whole history; the rewrite follows in the
// background, and once the file holds a change its entry is dropped. A start replays what is
// left over the file.
//
// An entry is a header line "<put|remove|clear> <length> <SHA-256 of the payload, hex>", the
// payload (put: the record as the history file writes it; remove: the id; clear: nothing) and a
// line break. Reading stops at the first entry that does not check out: an append cut off by a
// kill or a crash loses only itself, and the history file is never touched by the journal.
//
// The journal knows the file it keeps (device and inode, or that it has none). Before every
// append it looks at the path: a file that another program deleted, replaced or cut is lost,
// and nothing goes to the path (an append there would be lost with it, or land behind the
// zeros of a file grown to the length this one had) until the history file is written whole
// with every change the lost file held: dropUpTo of that write starts a fresh journal.
//
// Blocking and not thread-safe: one caller at a time (the store's journal queue).
class HistoryJournal {
 public:
  explicit HistoryJournal(QString path);
  HistoryJournal(const HistoryJournal&) = delete;
  HistoryJournal& operator=(const HistoryJournal&) = delete;
  ~HistoryJournal();

  // historyPath + ".journal".
  static QString pathFor(const QString& historyPath);
  // The journal at `path`; nothing for a missing or unreadable file.
  static HistoryJournalContents read(const QString& path);
  // One change as an entry of the file.
  static QByteArray entry(const HistoryChange& change);

  // What a start found in the file: the entries are kept (any rewrite drops them, as the list
  // it writes holds them), and anything after `validBytes` (a torn entry) is cut off before the
  // next append.
  void adoptExisting(qint64 validBytes);
  // One entry as the file holds it, with the number of the change it holds (entries of earlier
  // runs count as change 0).
  struct Entry {
    qint64 sequence = 0;
    QByteArray bytes;
  };
  // Appends entries in order (their sequences rising) with one write, and flushes them to the
  // device: all of them are appended, or none (none while the journal is lost).
  std::optional<FileIoException> append(const std::vector<Entry>& entries);
  // Drops the entries of changes up to number `written`, which the history file now holds: the
  // journal is removed when none is left, else replaced atomically by the rest. A lost journal
  // starts afresh once `written` reaches lostUpTo(); before that the path is left alone.
  std::optional<FileIoException> dropUpTo(qint64 written);
  // Looks whether the path still names the file this journal keeps (none, when it keeps none);
  // true when it has just found it lost.
  bool verify();
  // While the journal is lost: the newest change its file held (0: none the history file lacks
  // beyond what any write holds). The history file must hold it before a fresh journal starts.
  std::optional<qint64> lostUpTo() const;

  const QString& path() const { return path_; }

 private:
  std::optional<FileIoException> open();
  void close();
  // Whether the path still names the kept file, as whole as this journal left it. Blocking.
  bool pathHoldsTheJournal() const;
  void markLost();
  std::optional<FileIoException> lostError() const;

  QString path_;
  int fd_ = -1;
  qint64 validBytes_ = 0;  // bytes of the file that hold whole entries
  // The file at the path as this journal left it: absent when it keeps none; unknown when the
  // system could not say (then only an open file is checked).
  FileIdentity kept_ = FileIdentity::absent();
  std::optional<qint64> lostUpTo_;
  // Appended since the journal was last emptied; earlier runs' entries count as change 0.
  std::deque<Entry> entries_;
};

}  // namespace orvane
