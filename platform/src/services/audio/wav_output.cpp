/*
 * Backs a WAV file with a POSIX descriptor that the output object owns from creation until `close`
 * or destruction. Writes carry their own offset, so the header can be rewritten at the start
 * without disturbing where samples go. Failures come back as an errno value plus a message that
 * names the path.
 */
#include "platform/src/services/audio/wav_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace orvane::platform {

AudioFileError systemFileError(const QString& what, int errorNumber) {
  return {errorNumber,
          what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber))};
}

namespace {

class PosixWavOutput final : public WavOutput {
 public:
  PosixWavOutput(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWavOutput() override {
    if (fd_ >= 0)
      ::close(fd_);
  }

  std::optional<AudioFileError> writeAt(qint64 offset, std::span<const char> bytes) override {
    std::size_t done = 0;
    // pwrite may take fewer bytes than asked: if 60 of 100 go out at offset 44, the next call
    // sends 40 at offset 104. Empty input succeeds without a system call.
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + static_cast<qint64>(done)));
      if (n < 0 && errno == EINTR)
        continue;
      // A return of 0 sets no errno, so EIO stands in for it; looping on it might never end.
      if (n <= 0)
        return systemFileError(QStringLiteral("write to %1 failed").arg(path_),
                               n < 0 ? errno : EIO);
      done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
  }

  std::optional<AudioFileError> truncate(qint64 length) override {
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
      if (errno != EINTR)
        return systemFileError(QStringLiteral("truncating %1 failed").arg(path_), errno);
    }
    return std::nullopt;
  }

  std::optional<AudioFileError> close() override {
    // Giving up the descriptor first keeps the destructor from closing a number the system may
    // have reused.
    const int fd = std::exchange(fd_, -1);
    if (fd < 0)
      return systemFileError(QStringLiteral("closing %1 failed").arg(path_), EBADF);
    // Linux releases the descriptor even when close reports an error: never retried.
    if (::close(fd) != 0 && errno != EINTR)
      return systemFileError(QStringLiteral("closing %1 failed").arg(path_), errno);
    return std::nullopt;
  }

 private:
  int fd_;
  QString path_;
};

}  // namespace

std::variant<std::unique_ptr<WavOutput>, AudioFileError> createWavOutputFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // Unlinking removes a symbolic link itself, not its target, and O_EXCL then makes the open fail
  // if something reappears at the path.
  if (::unlink(native.constData()) != 0 && errno != ENOENT)
    return systemFileError(QStringLiteral("cannot replace %1").arg(path), errno);
  const int fd =
      ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return systemFileError(QStringLiteral("cannot create %1").arg(path), errno);
  return std::make_unique<PosixWavOutput>(fd, path);
}

}  // namespace orvane::platform
