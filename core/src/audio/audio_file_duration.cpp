#include "core/src/audio/audio_file_duration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "core/src/audio/byte_source.h"
#include "core/src/audio/flac_format_exception.h"
#include "core/src/audio/flac_stream_info.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

namespace {

constexpr int kMaxChunks = 128;

std::optional<double> flacDuration(QByteArrayView head) {
  const FlacStreamInfo info = parseFlacStreamInfo(head);
  if (info.sampleRate < 1 || info.totalSamples == 0)
    return std::nullopt;
  return static_cast<double>(info.totalSamples) / static_cast<double>(info.sampleRate);
}

std::optional<double> wavDuration(const ByteSource& file) {
  const int64_t length = file.size();
  int64_t byteRate = 0;
  int64_t offset = 12;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    const int64_t body = offset + 8;
    if (body > length || !file.contains(offset, 8))
      return std::nullopt;
    const int64_t size = file.u32le(offset + 4);
    if (file.hasTag(offset, "fmt ")) {
      if (size < 16 || size > length - body || !file.contains(body, 16))
        return std::nullopt;
      const int tag = file.u16le(body);
      if (tag != 1 && tag != 3 && tag != 0xFFFE)
        return std::nullopt;
      byteRate = file.u32le(body + 8);
    } else if (file.hasTag(offset, "data") && byteRate > 0) {
      const int64_t bytes = std::min(length - body, size);
      if (bytes <= 0)
        return std::nullopt;
      return static_cast<double>(bytes) / static_cast<double>(byteRate);
    }
    // A "data" chunk before any "fmt " is passed over like any other chunk.
    offset = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> audioFileDurationSeconds(const QString& path) {
  // A path holding U+0000 would be cut there by the system and name another file.
  if (path.contains(QChar(u'\0')))
    return std::nullopt;
  // Only a regular file has a length to measure. Opening a named pipe for reading would block
  // until a writer comes, so it is opened without waiting, and checked again once open in
  // case it was replaced in between.
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  int fd;
  do {
    fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return std::nullopt;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  try {
    const FileByteSource source(file);
    const QByteArray head = source.bytes(0, std::min<int64_t>(source.size(), 42));
    if (head.size() >= 42 && head.startsWith("fLaC"))
      return flacDuration(head);
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
      return wavDuration(source);
    return std::nullopt;
  } catch (const FileIoException&) {
    return std::nullopt;
  } catch (const FlacFormatException&) {
    return std::nullopt;
  } catch (const ByteRangeException&) {
    return std::nullopt;
  }
}

}  // namespace orvane
