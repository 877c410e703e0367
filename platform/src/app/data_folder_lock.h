#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace orvane::platform {

// Who holds a data folder's lock, as the holder wrote itself into the lock file.
struct DataFolderHolder {
  qint64 processId = 0;
  QString hostName;
  // Where the holder answers a reopen request; empty when it has none.
  QString reopenSocket;

  bool operator==(const DataFolderHolder&) const = default;

  // A compact JSON object.
  QByteArray encode() const;
  // What a lock file says; fields it lacks, or all of them when it is no such object, stay
  // empty.
  static DataFolderHolder decode(const QByteArray& bytes);
};

// One process at a time works on the files of the application-data folder. The runtime
// folder's running-copy lock cannot tell: two sessions of the same person may have different
// runtime folders over one home. So the data folder itself is locked, with a kernel lock
// (flock) on a file beside the stores, held while this object lives. The kernel drops it when
// the process ends, however it ends, so a crash never blocks the next start, and a folder copied
// to another computer carries no lock along. The file's text only names the holder; the lock is
// what counts.
class DataFolderLock {
 public:
  enum class State {
    // This process holds the lock.
    taken,
    // Another process holds it; holder() says who, as far as it wrote.
    heldElsewhere,
    // The folder or its lock file cannot be opened, or its file system keeps no locks (an NFS
    // mount without a lock service): nothing to hold, and nothing that could block.
    unavailable,
  };

  // The lock file's name in the folder.
  static constexpr QLatin1String kFileName{"instance.lock"};
  // The most of the lock file that is read: the holder's record is a short line.
  static constexpr qint64 kMaxHolderBytes = 4096;

  // Creates the folder when it is missing (0700), then tries the lock once, without waiting.
  // Taken, the lock file (0600) names `self` without a reopen socket, which nameReopenSocket
  // adds once it answers; otherwise nothing in the folder is written.
  DataFolderLock(QString folder, const DataFolderHolder& self);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  const QString& folder() const { return folder_; }
  const DataFolderHolder& holder() const { return holder_; }
  // Why the lock is unavailable, for the log.
  const QString& failure() const { return failure_; }

  // Taken: names `socket` in the lock file as where this process answers a reopen, so that a
  // later start that finds the folder held asks there. Called only once the socket listens: a
  // start that read it sooner would find nobody there and take the holder for one it cannot
  // reach. False when the lock is not this process's or the record could not be written.
  bool nameReopenSocket(const QString& socket);

 private:
  QString folder_;
  DataFolderHolder self_;
  State state_ = State::unavailable;
  DataFolderHolder holder_;
  QString failure_;
  int fd_ = -1;
};

}  // namespace orvane::platform
