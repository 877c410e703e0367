#include "core/src/history/history_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/src/history/encoded_history.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/private_directories.h"

namespace orvane {

namespace {

// No entry is this long: a header that says so is damaged, not a record to allocate for.
constexpr qint64 kLongestEntry = 64LL * 1024 * 1024;
// A header line is short; one without its line break this far in is damaged.
constexpr qsizetype kLongestHeader = 128;

QByteArray digestOf(const QByteArray& payload) {
  return QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex();
}

QByteArray kindName(HistoryChange::Kind kind) {
  switch (kind) {
    case HistoryChange::Kind::put:
      return "put";
    case HistoryChange::Kind::remove:
      return "remove";
    case HistoryChange::Kind::clear:
      break;
  }
  return "clear";
}

// The change an entry's payload holds; none when it does not read.
std::optional<HistoryChange> decodeEntry(const QByteArray& kind, const QByteArray& payload) {
  if (kind == "put") {
    try {
      QList<HistoryRecord> records = readHistoryDocument("[" + payload + "\n]");
      if (records.size() != 1)
        return std::nullopt;
      return HistoryChange::put(std::move(records.first()));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (kind == "remove" && !payload.isEmpty())
    return HistoryChange::remove(QString::fromUtf8(payload));
  if (kind == "clear" && payload.isEmpty())
    return HistoryChange::clear();
  return std::nullopt;
}

std::optional<FileIoException> writeAll(int fd, const QByteArray& bytes, const QString& path) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, std::size_t(left));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return FileIoException::fromErrno(QStringLiteral("write"), path, errno);
    }
    data += written;
    left -= written;
  }
  return std::nullopt;
}

}  // namespace

HistoryJournal::HistoryJournal(QString path) : path_(std::move(path)) {}

HistoryJournal::~HistoryJournal() {
  close();
}

QString HistoryJournal::pathFor(const QString& historyPath) {
  return historyPath + QStringLiteral(".journal");
}

QByteArray HistoryJournal::entry(const HistoryChange& change) {
  QByteArray payload;
  switch (change.kind) {
    case HistoryChange::Kind::put:
      payload = EncodedHistory::element(change.record);
      break;
    case HistoryChange::Kind::remove:
      payload = change.id.toUtf8();
      break;
    case HistoryChange::Kind::clear:
      break;
  }
  return kindName(change.kind) + ' ' + QByteArray::number(payload.size()) + ' ' +
         digestOf(payload) + '\n' + payload + '\n';
}

HistoryJournalContents HistoryJournal::read(const QString& path) {
  HistoryJournalContents contents;
  QFile file(path);
  // A link is not the journal: only a plain file is read.
  if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
    return contents;
  const QByteArray bytes = file.readAll();
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype lineEnd = bytes.indexOf('\n', at);
    if (lineEnd < 0 || lineEnd - at > kLongestHeader)
      break;
    const QList<QByteArray> header = bytes.mid(at, lineEnd - at).split(' ');
    if (header.size() != 3)
      break;
    bool ok = false;
    const qint64 length = header[1].toLongLong(&ok);
    const qsizetype payloadAt = lineEnd + 1;
    if (!ok || length < 0 || length > kLongestEntry || payloadAt + length >= bytes.size() ||
        bytes[payloadAt + length] != '\n')
      break;
    const QByteArray payload = bytes.mid(payloadAt, length);
    if (digestOf(payload) != header[2])
      break;
    std::optional<HistoryChange> change = decodeEntry(header[0], payload);
    if (!change)
      break;
    contents.changes.append(std::move(*change));
    at = payloadAt + length + 1;
    contents.validBytes = at;
  }
  return contents;
}

void HistoryJournal::adoptExisting(qint64 validBytes) {
  close();
  validBytes_ = validBytes;
  entries_.clear();
  lostUpTo_.reset();
  if (validBytes > 0)
    entries_.push_back(Entry{0, {}});
  const FileIdentity now = FileIdentity::ofPath(path_);
  kept_ = now;
  // Gone or cut since the load read it: what it held is in the list the start writes.
  if (validBytes > 0 && (now.kind != FileIdentity::Kind::present || now.size < validBytes))
    markLost();
}

bool HistoryJournal::pathHoldsTheJournal() const {
  const FileIdentity now = FileIdentity::ofPath(path_);
  if (fd_ >= 0)
    return FileIdentity::ofDescriptor(fd_).isSameFile(now) && now.size >= validBytes_;
  switch (kept_.kind) {
    case FileIdentity::Kind::absent:
      return now.kind == FileIdentity::Kind::absent;
    case FileIdentity::Kind::present:
      return kept_.isSameFile(now) && now.size >= validBytes_;
    case FileIdentity::Kind::unknown:
      break;
  }
  return true;  // looked at as it is opened
}

void HistoryJournal::markLost() {
  close();
  lostUpTo_ = entries_.empty() ? 0 : entries_.back().sequence;
}

std::optional<FileIoException> HistoryJournal::lostError() const {
  return FileIoException(path_ + QStringLiteral(" is gone or is another file than this journal's"));
}

std::optional<qint64> HistoryJournal::lostUpTo() const {
  return lostUpTo_;
}

bool HistoryJournal::verify() {
  if (lostUpTo_ || pathHoldsTheJournal())
    return false;
  markLost();
  return true;
}

std::optional<FileIoException> HistoryJournal::open() {
  if (fd_ >= 0)
    return std::nullopt;
  const QByteArray native = QFile::encodeName(path_);
  try {
    createPrivateDirectories(QFileInfo(path_).absolutePath());
  } catch (const FileIoException& error) {
    return error;
  }
  // A journal is made anew only where none is: a file found there is someone else's.
  const bool creating = kept_.kind == FileIdentity::Kind::absent;
  const int flags =
      O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (creating ? O_CREAT | O_EXCL : 0);
  fd_ = ::open(native.constData(), flags, 0600);
  if (fd_ < 0) {
    const int error = errno;
    if ((creating && error == EEXIST) || (!creating && error == ENOENT)) {
      markLost();
      return lostError();
    }
    return FileIoException::fromErrno(QStringLiteral("open"), path_, error);
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    close();
    return FileIoException(QStringLiteral("not a plain file: ") + path_);
  }
  const FileIdentity opened = FileIdentity::ofDescriptor(fd_);
  // Another file, or this one cut by someone else: growing it back to the length this journal
  // left would put zeros in front of every entry appended after them.
  if ((kept_.kind == FileIdentity::Kind::present && !kept_.isSameFile(opened)) ||
      qint64(info.st_size) < validBytes_) {
    markLost();
    return lostError();
  }
  // A torn entry of an earlier run would hide every entry after it.
  if (qint64(info.st_size) > validBytes_ && ::ftruncate(fd_, validBytes_) != 0) {
    const int error = errno;
    close();
    return FileIoException::fromErrno(QStringLiteral("truncate"), path_, error);
  }
  kept_ = opened;
  if (creating) {
    // The new name must survive a crash as much as the bytes written to it.
    try {
      syncFolder(QFileInfo(path_).absolutePath());
    } catch (const FileIoException& error) {
      close();
      return error;
    }
  }
  return std::nullopt;
}

void HistoryJournal::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

std::optional<FileIoException> HistoryJournal::append(const std::vector<Entry>& entries) {
  if (entries.empty())
    return std::nullopt;
  if (lostUpTo_)
    return lostError();
  if (!pathHoldsTheJournal()) {
    markLost();
    return lostError();
  }
  if (std::optional<FileIoException> error = open())
    return error;
  QByteArray bytes;
  for (const Entry& entry : entries)
    bytes += entry.bytes;
  std::optional<FileIoException> error = writeAll(fd_, bytes, path_);
  if (!error && ::fdatasync(fd_) != 0)
    error = FileIoException::fromErrno(QStringLiteral("flush"), path_, errno);
  if (error) {
    // What was written of these entries must not stay in front of the next one.
    close();
    return error;
  }
  validBytes_ += bytes.size();
  entries_.insert(entries_.end(), entries.begin(), entries.end());
  return std::nullopt;
}

std::optional<FileIoException> HistoryJournal::dropUpTo(qint64 written) {
  while (!entries_.empty() && entries_.front().sequence <= written)
    entries_.pop_front();
  if (lostUpTo_) {
    // The file does not hold yet every change the lost journal held.
    if (written < *lostUpTo_)
      return std::nullopt;
  } else if (kept_.kind == FileIdentity::Kind::absent) {
    return std::nullopt;
  }
  close();
  try {
    if (entries_.empty()) {
      // A journal that reappears after a crash is replayed over a file that holds it already:
      // the removal needs no flush. Whatever lies at the path goes, a stranger's file too.
      if (::unlink(QFile::encodeName(path_).constData()) != 0 && errno != ENOENT)
        return FileIoException::fromErrno(QStringLiteral("remove"), path_, errno);
      validBytes_ = 0;
      kept_ = FileIdentity::absent();
    } else {
      QByteArray rest;
      for (const Entry& entry : entries_)
        rest += entry.bytes;
      atomicWriteBytesNow(path_, rest);
      validBytes_ = rest.size();
      kept_ = FileIdentity::ofPath(path_);
    }
  } catch (const FileIoException& error) {
    return error;
  }
  lostUpTo_.reset();
  return std::nullopt;
}

}  // namespace orvane
