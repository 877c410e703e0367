#include "core/src/util/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/pool_work.h"
#include "core/src/util/private_directories.h"

namespace orvane {

namespace {

// `function` on the thread pool, counted in `work` when given.
template <typename Function>
auto onPool(const PoolWork* work, Function function) {
  return work != nullptr ? work->run(std::move(function)) : QtConcurrent::run(std::move(function));
}

// How often a new temporary name is tried when one is taken; a clash needs the same pid,
// counter and random number, so more than one retry means something is planting files.
constexpr int kTempNameAttempts = 16;

// The outcome of the worker's part: the written temporary file, or why it failed. Kept as a
// value so that no exception has to cross the thread boundary.
struct StagedFile {
  QString tempPath;
  std::optional<FileIoException> error;
};

int retryOnInterrupt(const std::function<int()>& call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

std::optional<FileIoException> writePieces(int fd, const QString& tempPath,
                                           const QList<QByteArray>& pieces) {
  std::vector<iovec> vectors;
  vectors.reserve(static_cast<std::size_t>(pieces.size()));
  for (const QByteArray& piece : pieces) {
    if (!piece.isEmpty())
      vectors.push_back(
          iovec{const_cast<char*>(piece.constData()), static_cast<std::size_t>(piece.size())});
  }
  std::size_t next = 0;
  while (next < vectors.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
    ssize_t written = ::writev(fd, vectors.data() + next, count);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return FileIoException::fromErrno(QStringLiteral("write"), tempPath, errno);
    }
    // Skip what went out; a piece written in part goes on from where it stopped.
    while (next < vectors.size() && static_cast<std::size_t>(written) >= vectors[next].iov_len) {
      written -= static_cast<ssize_t>(vectors[next].iov_len);
      ++next;
    }
    if (next < vectors.size()) {
      vectors[next].iov_base = static_cast<char*>(vectors[next].iov_base) + written;
      vectors[next].iov_len -= static_cast<std::size_t>(written);
    }
  }
  return std::nullopt;
}

namespace {

// Steps 1 and 2; blocking, runs on a worker thread.
StagedFile stage(const QString& target, const FileFiller& fill) {
  try {
    createPrivateDirectories(QFileInfo(target).absolutePath());
  } catch (const FileIoException& error) {
    return {{}, error};
  }
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const QString tempPath = atomicTempPathFor(target);
    const QByteArray native = QFile::encodeName(tempPath);
    const int fd = retryOnInterrupt([&native] {
      return ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return {{}, FileIoException::fromErrno(QStringLiteral("create"), tempPath, errno)};
    }
    std::optional<FileIoException> error = fill(fd, tempPath);
    if (!error && retryOnInterrupt([fd] { return ::fsync(fd); }) != 0)
      error = FileIoException::fromErrno(QStringLiteral("flush"), tempPath, errno);
    // close() can report a deferred write error (network file systems); EINTR still closes.
    if (::close(fd) != 0 && !error && errno != EINTR)
      error = FileIoException::fromErrno(QStringLiteral("close"), tempPath, errno);
    if (error) {
      ::unlink(native.constData());
      return {{}, error};
    }
    return {tempPath, std::nullopt};
  }
  return {{},
          FileIoException::fromErrno(QStringLiteral("create temporary file for"), target, EEXIST)};
}

// Step 4; blocking, runs on a worker thread. A file system that cannot flush folders (EINVAL)
// has nothing to flush.
std::optional<FileIoException> flushFolder(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  const int fd = retryOnInterrupt(
      [&native] { return ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0)
    return FileIoException::fromErrno(QStringLiteral("open folder"), folder, errno);
  std::optional<FileIoException> error;
  if (retryOnInterrupt([fd] { return ::fsync(fd); }) != 0 && errno != EINVAL)
    error = FileIoException::fromErrno(QStringLiteral("flush folder"), folder, errno);
  ::close(fd);
  return error;
}

void removeQuietly(const QString& path) {
  ::unlink(QFile::encodeName(path).constData());
}

// Step 3 without a callback: renames the staged file over the target or removes it.
void commit(const QString& tempPath, const QString& path) {
  const QByteArray from = QFile::encodeName(tempPath);
  const QByteArray to = QFile::encodeName(path);
  if (::rename(from.constData(), to.constData()) != 0) {
    const int error = errno;
    removeQuietly(tempPath);
    throw FileIoException::fromErrno(QStringLiteral("rename ") + tempPath + " to", path, error);
  }
}

}  // namespace

void syncFolder(const QString& folder) {
  if (std::optional<FileIoException> error = flushFolder(folder))
    throw *error;
}

QString atomicTempPathFor(const QString& path) {
  static std::atomic<quint64> counter{0};
  const quint64 sequence = counter.fetch_add(1);
  const quint32 random = QRandomGenerator::system()->generate();
  return path + QStringLiteral(".tmp-") + QString::number(::getpid()) + QLatin1Char('-') +
         QString::number(sequence) + QLatin1Char('-') + QString::number(random);
}

QCoro::Task<void> atomicWriteBytes(QString path, QByteArray bytes, BeforeCommit beforeCommit,
                                   const PoolWork* work) {
  QList<QByteArray> pieces;
  pieces.append(std::move(bytes));
  co_await atomicWritePieces(std::move(path), std::move(pieces), std::move(beforeCommit), work);
}

QCoro::Task<void> atomicWritePieces(QString path, QList<QByteArray> pieces,
                                    BeforeCommit beforeCommit, const PoolWork* work) {
  FileFiller fill = [pieces = std::move(pieces)](int fd, const QString& tempPath) {
    return writePieces(fd, tempPath, pieces);
  };
  co_await atomicWriteWith(std::move(path), std::move(fill), std::move(beforeCommit), work);
}

QCoro::Task<void> atomicWriteWith(QString path, FileFiller fill, BeforeCommit beforeCommit,
                                  const PoolWork* work) {
  // Made before the wait: a lambda inside an awaited expression is not for this compiler.
  QFuture<StagedFile> staging =
      onPool(work, [path, fill = std::move(fill)] { return stage(path, fill); });
  StagedFile staged = co_await staging;
  if (staged.error)
    throw *staged.error;

  // Resumed on the calling thread: the callback and the rename follow each other directly.
  try {
    if (beforeCommit)
      beforeCommit();
  } catch (...) {
    removeQuietly(staged.tempPath);
    throw;
  }
  commit(staged.tempPath, path);

  QFuture<std::optional<FileIoException>> syncing =
      onPool(work, [folder = QFileInfo(path).absolutePath()] { return flushFolder(folder); });
  std::optional<FileIoException> syncError = co_await syncing;
  if (syncError)
    throw *syncError;
}

void atomicWriteBytesNow(const QString& path, const QByteArray& bytes) {
  const StagedFile staged = stage(path, [&bytes](int fd, const QString& tempPath) {
    return writePieces(fd, tempPath, QList<QByteArray>{bytes});
  });
  if (staged.error)
    throw *staged.error;
  commit(staged.tempPath, path);
  syncFolder(QFileInfo(path).absolutePath());
}

QCoro::Task<void> atomicWriteString(QString path, QString text, BeforeCommit beforeCommit) {
  co_await atomicWriteBytes(std::move(path), text.toUtf8(), std::move(beforeCommit));
}

}  // namespace orvane
