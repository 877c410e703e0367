#include "core/src/audio/pcm16_wav_file.h"

#include <algorithm>
#include <cstring>

#include <bit>

#include "core/src/util/file_io_exception.h"

namespace orvane {

namespace {

// Enough for the header of any recording; a file whose data chunk starts later is read up to
// that chunk.
constexpr int64_t kHeaderPrefix = 64 * 1024;

static_assert(std::endian::native == std::endian::little, "samples are read in file byte order");

// Where the samples of the first "data" chunk begin, found from the chunk headers alone;
// parseWav needs the file up to there and no further. 0 when there is no such chunk: no
// prefix of the file can be read then.
int64_t headerRegionEnd(const ByteSource& file) {
  int64_t offset = 12;
  while (file.contains(offset, 8)) {
    if (file.hasTag(offset, "data"))
      return offset + 8;
    const int64_t size = file.u32le(offset + 4);
    offset += 8 + size + (size & 1);
  }
  return 0;
}

}  // namespace

Pcm16WavFile::Pcm16WavFile(const QString& path) : file_(std::make_unique<QFile>(path)) {
  if (!file_->open(QIODevice::ReadOnly))
    throw FileIoException(QStringLiteral("open ") + path + QStringLiteral(": ") +
                          file_->errorString());
  source_ = std::make_unique<FileByteSource>(*file_);
  const int64_t size = source_->size();

  // parseWav sees a prefix of the file. When it refuses one that ends before the header
  // region does, the prefix was cut short and the region is read whole; any other refusal is
  // the file's, and no more of it is read.
  const int64_t prefixSize = std::min(size, kHeaderPrefix);
  WavInfo info;
  try {
    info = parseWav(source_->bytes(0, prefixSize));
  } catch (const WavFormatException&) {
    const int64_t needed = std::min(size, headerRegionEnd(*source_));
    if (needed <= prefixSize)
      throw;
    info = parseWav(source_->bytes(0, needed));
  }
  format_ = info.format;
  dataOffset_ = info.dataOffset;
  // The prefix cut the data short; the chunk's declared size against the whole file decides.
  const int64_t declared = source_->u32le(dataOffset_ - 4);
  const int64_t remaining = size - dataOffset_;
  dataBytes_ = declared == 0xFFFFFFFF ? remaining : std::min(declared, remaining);
}

void Pcm16WavFile::requireMono16() const {
  if (format_.bitsPerSample != 16 || format_.channels != 1)
    throw WavFormatException(QStringLiteral("expected 16-bit mono WAV, got %1-bit %2ch")
                                 .arg(format_.bitsPerSample)
                                 .arg(format_.channels));
}

void Pcm16WavFile::read(int64_t first, std::span<int16_t> out) const {
  const int64_t available =
      std::clamp<int64_t>(sampleCount() - first, 0, static_cast<int64_t>(out.size()));
  if (available > 0) {
    source_->read(dataOffset_ + first * 2, std::span<char>(reinterpret_cast<char*>(out.data()),
                                                           static_cast<size_t>(available) * 2));
  }
  std::fill(out.begin() + available, out.end(), int16_t{0});
}

}  // namespace orvane
