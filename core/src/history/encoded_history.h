#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "core/src/history/history_record.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

// Writes "history.json" so that a rewrite encodes only the records that changed since the file
// it wrote last: it keeps that file open, with the place of each record's bytes in it, and
// copies the bytes of unchanged records from there (in the kernel, without reading them into
// memory). The file is the same, byte for byte, as HistoryStore::encode of the whole list: "[",
// the records' elements separated by ",", then a line break and "]" ("[]" for none).
//
// The kept file is only trusted while it is as it was written: it is watched (inotify) from the
// moment it is written, and once anything has written to it, or its size differs, it is
// dropped and every record is encoded again. A file replaced by a rename does not matter: the
// one kept open is still the one written. Without a watch nothing is kept.
//
// Not thread-safe: one writer at a time (the history writer's steps), on any one thread at a time.
class EncodedHistory {
 public:
  EncodedHistory() = default;
  EncodedHistory(const EncodedHistory&) = delete;
  EncodedHistory& operator=(const EncodedHistory&) = delete;
  ~EncodedHistory();

  // Writes the file for `records` to `fd`, a fresh file open for reading and writing at
  // offset 0; from now on that file is the one kept. Blocking.
  std::optional<FileIoException> write(int fd, const QString& tempPath,
                                       const QList<HistoryRecord>& records);
  // Takes the file at `path`, just loaded as `records`, as the one kept for the records it
  // holds exactly as this writer writes them (from the first one on, up to the first that
  // differs). Reads it one record at a time; a file that cannot be read keeps nothing. Blocking.
  void adopt(const QString& path, const QList<HistoryRecord>& records);
  // Moves the kept file over to `records`, a list changed since that file was written by
  // changes saved elsewhere (the journal): the records it holds exactly as written keep their
  // bytes, the others will be encoded by the next write. The list written last is let go, so
  // its records are not held twice while the file waits for its next rewrite. Does not touch
  // the file.
  void follow(const QList<HistoryRecord>& records);

  // How many records the latest write had to encode.
  qsizetype lastEncodedCount() const { return lastEncoded_; }
  // How many records the kept file holds bytes of.
  qsizetype keptCount() const { return kept_.byId.size(); }

  // One record as an element of the file's list: a line break, its indent, then the object.
  static QByteArray element(const HistoryRecord& record);

 private:
  // Where a record's bytes lie in the kept file.
  struct Place {
    qint64 offset = 0;
    qint64 length = 0;
  };
  // The records of the kept file (the list shares its records with the caller's), with their
  // places, found by id.
  struct KeptRecords {
    QList<HistoryRecord> records;
    std::vector<Place> places;
    QHash<QString, qsizetype> byId;

    // Where this very record lies; none when the file holds it otherwise or not at all.
    const Place* find(const HistoryRecord& record) const;
    void add(qsizetype index, Place place);
  };

  std::optional<FileIoException> writeFrom(int fd, const QString& tempPath,
                                           const QList<HistoryRecord>& records, KeptRecords& next,
                                           bool& sourceChanged);
  // Keeps `fd` (owned from now on), the file at `path`, with those records.
  void keep(int fd, const QString& path, KeptRecords records);
  void forget();
  bool keptFileUnchanged();
  // Reads every pending event of the watcher; whether one was the current watch's.
  bool drainEvents();

  KeptRecords kept_;
  int fd_ = -1;
  qint64 size_ = 0;
  int watcher_ = -1;  // the inotify instance, made on first use
  int watch_ = -1;    // its watch of the kept file
  qsizetype lastEncoded_ = 0;
};

}  // namespace orvane
