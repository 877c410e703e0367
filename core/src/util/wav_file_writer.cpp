#include "core/src/util/wav_file_writer.h"

#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"

namespace orvane {

namespace {

// Called right after the failed call: errno still holds its cause (a full disk, a folder
// without the right to write), which the person is told in their own words.
[[noreturn]] void failWith(const QString& operation, const QFile& file) {
  const int cause = errno;
  throw FileIoException(
      operation + QLatin1Char(' ') + file.fileName() + QStringLiteral(": ") + file.errorString(),
      cause, file.fileName());
}

void writeAll(QFile& file, const QByteArray& bytes) {
  if (file.write(bytes) != bytes.size())
    failWith(QStringLiteral("write"), file);
}

}  // namespace

WavFileWriter::WavFileWriter(std::unique_ptr<QFile> file) : file_(std::move(file)) {}

WavFileWriter::~WavFileWriter() {
  // An unclosed writer leaves its header as last refreshed; closing here could throw.
  if (file_)
    file_->close();
}

WavFileWriter WavFileWriter::create(const QString& path) {
  createPrivateDirectories(QFileInfo(path).absolutePath());
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    failWith(QStringLiteral("create"), *file);
  writeAll(*file, buildWavHeader(kRecordingWavFormat, 0));
  return WavFileWriter(std::move(file));
}

void WavFileWriter::write(const QByteArray& bytes) {
  if (closed_)
    throw FileIoException(QStringLiteral("WavFileWriter is closed"));
  if (failed_)
    throw FileIoException(QStringLiteral("WavFileWriter stopped after a failed write"));
  if (bytes.isEmpty())
    return;
  try {
    writeAll(*file_, bytes);
  } catch (const FileIoException&) {
    failed_ = true;
    throw;
  }
  bytesWritten_ += std::uint64_t(bytes.size());
  if (bytesWritten_ - refreshedAt_ >= recordingHeaderRefreshBytes(format_))
    refreshHeaderSizes();
}

void WavFileWriter::refreshHeaderSizes() {
  refreshedAt_ = bytesWritten_;
  const std::uint64_t whole = bytesWritten_ - bytesWritten_ % std::uint64_t(format_.blockAlign());
  const int fd = file_->handle();
  // Positioned writes: the unbuffered file's own position (the end) stays where it is.
  const auto writeField = [fd](qint64 offset, const QByteArray& field) {
    ssize_t written;
    do {
      written = ::pwrite(fd, field.constData(), size_t(field.size()), off_t(offset));
    } while (written < 0 && errno == EINTR);
    return written == field.size();
  };
  if (fd >= 0 && writeField(kWavDataSizeOffset, wavDataSizeField(whole)))
    writeField(kWavRiffSizeOffset, wavRiffSizeField(whole));
}

void WavFileWriter::close() {
  if (closed_)
    return;
  closed_ = true;
  if (failed_) {
    // Whole frames only: a chunk of odd length before the failure leaves no half sample.
    bytesWritten_ -= bytesWritten_ % std::uint64_t(format_.blockAlign());
    if (!file_->resize(kWavHeaderBytes + qint64(bytesWritten_)))
      failWith(QStringLiteral("truncate"), *file_);
  }
  if (!file_->seek(0))
    failWith(QStringLiteral("seek"), *file_);
  writeAll(*file_, buildWavHeader(format_, bytesWritten_));
  if (!file_->flush())
    failWith(QStringLiteral("flush"), *file_);
  file_->close();
}

}  // namespace orvane
