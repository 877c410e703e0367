#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <memory>

#include "core/src/util/pool_work.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

// "released-recordings.json" beside the history: recordings the person let go (the recording
// of a deleted record, of a meeting dropped for want of speech, a discarded recording whose
// deletion failed) that may still be on disk. A start never makes a record of one of them
// again; its sweep deletes them and forgets each once its file is gone.
//
// A JSON array of paths, replaced atomically through one queue (removed when empty); a file
// that cannot be read counts as empty. Every write first reads the file if no load has yet,
// so nothing noted by an earlier run is lost to a note made early in this one.
class ReleasedRecordings {
 public:
  // Its reads and writes are counted in `work`.
  explicit ReleasedRecordings(QString path, PoolWork work = {});
  // "released-recordings.json" in the folder of `historyPath`.
  static QString pathBeside(const QString& historyPath);
  ReleasedRecordings(const ReleasedRecordings&) = delete;
  ReleasedRecordings& operator=(const ReleasedRecordings&) = delete;

  const QString& path() const;
  // Reads the file, once; never fails (an unreadable file is logged at WARNING).
  QCoro::Task<void> load();
  // The paths noted so far (the file's once loaded).
  QSet<QString> paths() const;
  // Notes `path`; completes once the file holds it. False when it could not be written (logged
  // at WARNING): the path is still noted for this run.
  QCoro::Task<bool> add(QString path);
  // Forgets `paths`; completes once written.
  QCoro::Task<void> remove(QSet<QString> paths);
  // Completes once every read and write asked for so far is done.
  QCoro::Task<void> drained();

  // Throws HistoryDecodeException for anything but an array of texts.
  static QSet<QString> decode(const QByteArray& utf8);
  // Sorted, so that the same set is the same file.
  static QByteArray encode(const QSet<QString>& paths);

 private:
  struct State;
  static QCoro::Task<void> ensureLoaded(std::shared_ptr<State> state);
  // Takes `forget` out of the set once the file has been read, then writes the set.
  static QCoro::Task<void> write(std::shared_ptr<State> state, QSet<QString> forget,
                                 std::shared_ptr<bool> written);

  std::shared_ptr<State> state_;
  SerialQueue writes_;
};

}  // namespace orvane
