#include "platform/src/app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"

namespace orvane::platform {

namespace {

const QString kProcessIdKey = QStringLiteral("pid");
const QString kHostKey = QStringLiteral("host");
const QString kReopenKey = QStringLiteral("reopen");

QString systemError(const char* operation, int errorNumber) {
  return QString::fromLatin1(operation) + QStringLiteral(": ") +
         QString::fromLocal8Bit(std::strerror(errorNumber));
}

QByteArray readAtMost(int fd, qint64 limit) {
  QByteArray bytes(limit, '\0');
  qint64 filled = 0;
  while (filled < limit) {
    const ssize_t got = ::pread(fd, bytes.data() + filled, size_t(limit - filled), off_t(filled));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    filled += got;
  }
  bytes.truncate(filled);
  return bytes;
}

// Over what the file held, then cut to its length: a reader never finds the file empty while a
// record replaces another (a torn record reads as a holder that named nothing).
bool writeWhole(int fd, const QByteArray& bytes) {
  qint64 written = 0;
  while (written < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), off_t(written));
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    written += put;
  }
  return ::ftruncate(fd, off_t(bytes.size())) == 0;
}

}  // namespace

QByteArray DataFolderHolder::encode() const {
  return QJsonDocument(QJsonObject{{kProcessIdKey, processId},
                                   {kHostKey, hostName},
                                   {kReopenKey, reopenSocket}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

DataFolderHolder DataFolderHolder::decode(const QByteArray& bytes) {
  const QJsonObject object = QJsonDocument::fromJson(bytes).object();
  DataFolderHolder holder;
  holder.processId = object.value(kProcessIdKey).toInteger();
  holder.hostName = object.value(kHostKey).toString();
  holder.reopenSocket = object.value(kReopenKey).toString();
  return holder;
}

DataFolderLock::DataFolderLock(QString folder, const DataFolderHolder& self)
    : folder_(std::move(folder)), self_{self.processId, self.hostName, QString()} {
  if (folder_.isEmpty()) {
    failure_ = QStringLiteral("no application-data folder");
    return;
  }
  try {
    // A first start makes the folder here, before anything else writes into it.
    if (!QFileInfo(folder_).isSymLink() && !QFileInfo::exists(folder_))
      createPrivateDirectories(folder_);
  } catch (const FileIoException& error) {
    failure_ = error.message();
    return;
  }
  const QByteArray path = QFile::encodeName(QDir(folder_).filePath(kFileName));
  // Close-on-exec: a child process (the recognition worker) must not keep the lock alive after
  // this process ended.
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    failure_ = systemError("open the lock file", errno);
    return;
  }
  int locked = -1;
  do {
    locked = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    state_ = State::taken;
    // Who holds it, for a later start that finds it held; the lock holds without it.
    writeWhole(fd_, self_.encode());
    return;
  }
  const int lockError = errno;
  if (lockError == EWOULDBLOCK) {
    state_ = State::heldElsewhere;
    holder_ = DataFolderHolder::decode(readAtMost(fd_, kMaxHolderBytes));
  } else {
    failure_ = systemError("lock the lock file", lockError);
  }
  ::close(fd_);
  fd_ = -1;
}

bool DataFolderLock::nameReopenSocket(const QString& socket) {
  if (state_ != State::taken || fd_ < 0)
    return false;
  self_.reopenSocket = socket;
  return writeWhole(fd_, self_.encode());
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0)
    ::close(fd_);
}

}  // namespace orvane::platform
