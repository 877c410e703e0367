#include "core/src/history/encoded_history.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <string>
#include <vector>

#include "core/src/history/pretty_json_stream.h"

namespace orvane {

namespace {

// Bytes gathered before a write call; a copied range goes out in one call of its own.
constexpr qsizetype kWriteBuffer = 256 * 1024;
// The piece a copy falls back to when the system cannot copy between the two files itself.
constexpr qsizetype kCopyBuffer = 256 * 1024;

// Appends to a file through its descriptor: bytes gathered in a buffer, ranges of another file
// copied by the kernel. The first failure stops everything after it.
class FileAppender {
 public:
  FileAppender(int fd, const QString& path) : fd_(fd), path_(path) {}

  qint64 position() const { return position_ + qint64(buffer_.size()); }
  bool failed() const { return error_.has_value() || sourceChanged_; }
  // The source of a copy ended before the range did: it is not the file it was.
  bool sourceChanged() const { return sourceChanged_; }

  void append(const char* data, qsizetype size) {
    buffer_.append(data, std::size_t(size));
    if (qsizetype(buffer_.size()) >= kWriteBuffer)
      flush();
  }
  void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }

  void copy(int source, qint64 offset, qint64 length) {
    flush();
    qint64 from = offset;
    qint64 remaining = length;
    bool kernelCopies = true;
    while (!failed() && remaining > 0) {
      if (kernelCopies) {
        loff_t in = from;
        const ssize_t copied =
            ::copy_file_range(source, &in, fd_, nullptr, std::size_t(remaining), 0);
        if (copied > 0) {
          from += copied;
          remaining -= copied;
          position_ += copied;
        } else if (copied == 0) {
          sourceChanged_ = true;
        } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
          kernelCopies = false;
        } else if (errno != EINTR) {
          error_ = FileIoException::fromErrno(QStringLiteral("write"), path_, errno);
        }
        continue;
      }
      std::vector<char> piece(std::size_t(std::min(remaining, kCopyBuffer)));
      const ssize_t got = ::pread(source, piece.data(), piece.size(), from);
      if (got > 0) {
        writeAll(piece.data(), got);
        from += got;
        remaining -= got;
      } else if (got == 0) {
        sourceChanged_ = true;
      } else if (errno != EINTR) {
        error_ = FileIoException::fromErrno(QStringLiteral("read the kept copy of"), path_, errno);
      }
    }
  }

  std::optional<FileIoException> finish() {
    flush();
    return error_;
  }

 private:
  void flush() {
    if (!buffer_.empty() && !failed())
      writeAll(buffer_.data(), qsizetype(buffer_.size()));
    buffer_.clear();
  }
  void writeAll(const char* data, qsizetype size) {
    while (size > 0 && !failed()) {
      const ssize_t written = ::write(fd_, data, std::size_t(size));
      if (written < 0) {
        if (errno != EINTR)
          error_ = FileIoException::fromErrno(QStringLiteral("write"), path_, errno);
        continue;
      }
      data += written;
      size -= written;
      position_ += written;
    }
  }

  int fd_;
  const QString& path_;
  std::string buffer_;
  qint64 position_ = 0;  // bytes written through the descriptor
  std::optional<FileIoException> error_;
  bool sourceChanged_ = false;
};

}  // namespace

EncodedHistory::~EncodedHistory() {
  forget();
  if (watcher_ >= 0)
    ::close(watcher_);
}

QByteArray EncodedHistory::element(const HistoryRecord& record) {
  std::string out;
  PrettyJsonStream stream(out);
  stream.beginList();
  record.writeJson(stream);
  // Everything after the list's "[": the element as the whole document has it.
  return QByteArray(out.data() + 1, qsizetype(out.size()) - 1);
}

bool EncodedHistory::drainEvents() {
  bool touched = false;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t got = watcher_ >= 0 ? ::read(watcher_, events, sizeof events) : -1;
    if (got <= 0)
      return touched;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      // An overflowed queue may have lost one of the watch's events.
      if (event->wd == watch_ || (event->mask & IN_Q_OVERFLOW) != 0)
        touched = true;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

bool EncodedHistory::keptFileUnchanged() {
  if (fd_ < 0 || watch_ < 0)
    return false;
  struct stat info {};
  const bool sameSize = ::fstat(fd_, &info) == 0 && qint64(info.st_size) == size_;
  return !drainEvents() && sameSize;
}

const EncodedHistory::Place* EncodedHistory::KeptRecords::find(const HistoryRecord& record) const {
  const auto index = byId.constFind(record.id);
  // Comparing is cheap for a record the caller's list still shares with the kept one (its
  // texts are the same strings); encoding is what costs.
  if (index == byId.cend() || !(records[*index] == record))
    return nullptr;
  return &places[std::size_t(*index)];
}

void EncodedHistory::KeptRecords::add(qsizetype index, Place place) {
  places[std::size_t(index)] = place;
  byId.insert(records.at(index).id, index);  // at(): the list stays shared
}

void EncodedHistory::forget() {
  kept_ = KeptRecords{};
  if (watch_ >= 0) {
    ::inotify_rm_watch(watcher_, watch_);
    watch_ = -1;
    drainEvents();  // what the old watch still reported, its removal included
  }
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

void EncodedHistory::keep(int fd, const QString& path, KeptRecords records) {
  forget();
  struct stat info {};
  if (watcher_ < 0)
    watcher_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watcher_ >= 0)
    watch_ = ::inotify_add_watch(watcher_, QFile::encodeName(path).constData(), IN_MODIFY);
  // The watch must be on this very file: a path replaced meanwhile names another one.
  struct stat watched {};
  if (watch_ < 0 || ::fstat(fd, &info) != 0 ||
      ::stat(QFile::encodeName(path).constData(), &watched) != 0 || watched.st_ino != info.st_ino ||
      watched.st_dev != info.st_dev) {
    ::close(fd);
    forget();
    return;
  }
  fd_ = fd;
  size_ = qint64(info.st_size);
  kept_ = std::move(records);
}

std::optional<FileIoException> EncodedHistory::write(int fd, const QString& tempPath,
                                                     const QList<HistoryRecord>& records) {
  if (!kept_.byId.isEmpty() && !keptFileUnchanged())
    forget();
  KeptRecords next;
  bool sourceChanged = false;
  std::optional<FileIoException> error = writeFrom(fd, tempPath, records, next, sourceChanged);
  if (sourceChanged) {
    // The kept file was not what it seemed: start over with every record encoded.
    forget();
    next = KeptRecords{};
    sourceChanged = false;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
      return FileIoException::fromErrno(QStringLiteral("write"), tempPath, errno);
    error = writeFrom(fd, tempPath, records, next, sourceChanged);
  }
  if (error)
    return error;
  // The written file becomes the one kept; without a descriptor of it the next write encodes
  // everything, and this one still succeeded.
  const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept >= 0)
    keep(kept, tempPath, std::move(next));
  else
    forget();
  return std::nullopt;
}

std::optional<FileIoException> EncodedHistory::writeFrom(int fd, const QString& tempPath,
                                                         const QList<HistoryRecord>& records,
                                                         KeptRecords& next, bool& sourceChanged) {
  FileAppender out(fd, tempPath);
  lastEncoded_ = 0;
  if (records.isEmpty()) {
    out.append("[]", 2);
    return out.finish();
  }
  next.records = records;
  next.places.assign(std::size_t(records.size()), Place{});
  next.byId.reserve(records.size());
  out.append("[", 1);
  // A run of records kept side by side in the old file goes out as one copy, commas included.
  qint64 runOffset = -1;
  qint64 runLength = 0;
  const auto endRun = [&] {
    if (runOffset >= 0)
      out.copy(fd_, runOffset, runLength);
    runOffset = -1;
  };
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (out.failed())
      break;
    const bool first = i == 0;
    const qint64 at = out.position() + qint64(runOffset >= 0 ? runLength : 0) + (first ? 0 : 1);
    if (const Place* kept = kept_.find(records[i])) {
      if (runOffset >= 0 && kept->offset == runOffset + runLength + 1) {
        runLength += 1 + kept->length;  // the comma between them lies in the old file too
      } else {
        endRun();
        if (!first)
          out.append(",", 1);
        runOffset = kept->offset;
        runLength = kept->length;
      }
      next.add(i, Place{at, kept->length});
    } else {
      endRun();
      if (!first)
        out.append(",", 1);
      const QByteArray bytes = element(records[i]);
      ++lastEncoded_;
      out.append(bytes);
      next.add(i, Place{at, bytes.size()});
    }
  }
  endRun();
  out.append("\n]", 2);
  std::optional<FileIoException> error = out.finish();
  sourceChanged = out.sourceChanged();
  return error;
}

void EncodedHistory::follow(const QList<HistoryRecord>& records) {
  if (kept_.byId.isEmpty())
    return;
  KeptRecords next;
  next.records = records;
  next.places.assign(std::size_t(records.size()), Place{});
  next.byId.reserve(records.size());
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (const Place* place = kept_.find(records[i]))
      next.add(i, *place);
  }
  kept_ = std::move(next);
}

void EncodedHistory::adopt(const QString& path, const QList<HistoryRecord>& records) {
  forget();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  KeptRecords found;
  found.records = records;
  found.places.assign(std::size_t(records.size()), Place{});
  found.byId.reserve(records.size());
  char bracket = 0;
  qint64 offset = 1;
  if (records.isEmpty() || ::pread(fd, &bracket, 1, 0) != 1 || bracket != '[') {
    ::close(fd);
    return;
  }
  QByteArray onDisk;
  for (qsizetype i = 0; i < records.size(); ++i) {
    const QByteArray bytes = element(records[i]);
    const qint64 separator = i == 0 ? 0 : 1;
    onDisk.resize(separator + bytes.size());
    const ssize_t got = ::pread(fd, onDisk.data(), std::size_t(onDisk.size()), offset);
    if (got != onDisk.size() || (separator == 1 && onDisk[0] != ',') ||
        QByteArrayView(onDisk).sliced(separator) != QByteArrayView(bytes))
      break;
    found.add(i, Place{offset + separator, bytes.size()});
    offset += onDisk.size();
  }
  keep(fd, path, std::move(found));
}

}  // namespace orvane
