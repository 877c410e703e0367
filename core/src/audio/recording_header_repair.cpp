#include "core/src/audio/recording_header_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>

#include "core/src/util/wav_format.h"

namespace orvane {

namespace {

constexpr std::uint64_t kMaxDeclarable = 0xFFFFFFFFu - 36;

// Closes the descriptor when it goes.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0)
      ::close(fd);
  }
};

std::uint32_t u32le(const QByteArray& bytes, int at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | std::uint8_t(bytes[at + i]);
  return value;
}

std::uint16_t u16le(const QByteArray& bytes, int at) {
  return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

bool readAll(int fd, char* out, qint64 length) {
  qint64 done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd, out + done, size_t(length - done), off_t(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

bool writeAt(int fd, qint64 offset, const QByteArray& bytes) {
  ssize_t n;
  do {
    n = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(offset));
  } while (n < 0 && errno == EINTR);
  return n == bytes.size();
}

// The block align of a canonical 16-bit PCM header; 0 for any other header.
int canonicalBlockAlign(const QByteArray& header) {
  if (!header.startsWith("RIFF") || header.mid(8, 8) != "WAVEfmt " || u32le(header, 16) != 16 ||
      u16le(header, 20) != 1 || header.mid(36, 4) != "data")
    return 0;
  const int channels = u16le(header, 22);
  const int blockAlign = u16le(header, 32);
  if (channels < 1 || u16le(header, 34) != 16 || blockAlign != channels * 2)
    return 0;
  return blockAlign;
}

// Whether `bytes` of samples at `byteRate` last longer than `limit` (a rate of 0 lasts forever).
bool lastsLongerThan(std::uint64_t bytes, std::uint64_t byteRate, Duration limit) {
  if (limit.count() < 0)
    return true;
  if (byteRate == 0)
    return bytes > 0;
  // Whole seconds first, so that no product overflows.
  const std::uint64_t seconds = bytes / byteRate;
  const auto limitSeconds = std::uint64_t(limit.count() / 1'000'000);
  if (seconds != limitSeconds)
    return seconds > limitSeconds;
  const std::uint64_t restMicros = (bytes % byteRate) * 1'000'000 / byteRate;
  return restMicros > std::uint64_t(limit.count() % 1'000'000);
}

// The canonical header's sizes of the regular file open at `fd`; none for any other file.
std::optional<RecordingHeaderSizes> sizesOf(int fd, struct stat& info) {
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kWavHeaderBytes)
    return std::nullopt;
  QByteArray header(kWavHeaderBytes, Qt::Uninitialized);
  if (!readAll(fd, header.data(), kWavHeaderBytes))
    return std::nullopt;
  const int blockAlign = canonicalBlockAlign(header);
  if (blockAlign == 0)
    return std::nullopt;
  const auto held = std::uint64_t(info.st_size - kWavHeaderBytes);
  std::uint64_t whole = held - held % std::uint64_t(blockAlign);
  // Beyond what 32 bits declare: as much as they hold, in whole frames.
  if (whole > kMaxDeclarable)
    whole = kMaxDeclarable - kMaxDeclarable % std::uint64_t(blockAlign);
  return RecordingHeaderSizes{u32le(header, int(kWavDataSizeOffset)), whole,
                              u32le(header, 24) * std::uint64_t(blockAlign)};
}

// Opens a regular file without following a link; -1 when it cannot be opened.
int openRecording(const QString& path, int access) {
  if (path.contains(QChar(u'\0')))
    return -1;
  int fd;
  do {
    fd = ::open(QFile::encodeName(path).constData(),
                access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::optional<RecordingHeaderSizes> readRecordingHeaderSizes(const QString& path) {
  OpenFile file;
  file.fd = openRecording(path, O_RDONLY);
  struct stat info {};
  return file.fd < 0 ? std::nullopt : sizesOf(file.fd, info);
}

RecordingHeaderRepair repairRecordingHeader(const QString& path, std::optional<Duration> longest) {
  OpenFile file;
  file.fd = openRecording(path, O_RDWR);
  struct stat info {};
  const std::optional<RecordingHeaderSizes> sizes =
      file.fd < 0 ? std::nullopt : sizesOf(file.fd, info);
  if (!sizes)
    return RecordingHeaderRepair::foreign;
  const std::uint64_t whole = sizes->wholeBytes;
  if (longest && lastsLongerThan(whole, sizes->byteRate, *longest))
    return RecordingHeaderRepair::tooLong;
  if (sizes->declaredBytes >= whole)
    return RecordingHeaderRepair::whole;
  // The data size first: a repair cut short leaves a header that still reads.
  if (!writeAt(file.fd, kWavDataSizeOffset, wavDataSizeField(whole)) ||
      !writeAt(file.fd, kWavRiffSizeOffset, wavRiffSizeField(whole)))
    return RecordingHeaderRepair::failed;
  // The file keeps the time it was last recorded into: it dates the recording, and retention
  // goes by it.
  const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  ::futimens(file.fd, times);
  return RecordingHeaderRepair::repaired;
}

}  // namespace orvane
