/*
 * Encodes PCM into a FLAC stream on a device it holds by reference. The constructor writes a
 * header with zero counts, samples gather in block_, and each full block goes out as one frame.
 * The MD5 is fed the same bytes that fill block_, so hash, sample total and frame sizes describe
 * the same audio. The header holds its real values only after finish(), which encodes the short
 * last block, seeks back and overwrites it.
 */
#include "core/src/audio/flac_stream_encoder.h"

#include <QFileDevice>
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/src/audio/bit_writer.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

FileIoException ioFailure(const QIODevice& device, const QString& operation) {
  const auto* file = qobject_cast<const QFileDevice*>(&device);
  const QString name = file ? file->fileName() : QStringLiteral("FLAC output");
  return FileIoException(operation + QLatin1Char(' ') + name + QStringLiteral(": ") +
                         device.errorString());
}

}  // namespace

static_assert(std::endian::native == std::endian::little,
              "PCM is hashed and copied in its little-endian byte order");

FlacStreamEncoder::FlacStreamEncoder(QIODevice& out) : out_(out) {
  block_.reserve(kBlockSize);
  // Not assumed to be 0, so a stream can begin part-way into a device. The header has the same
  // length both times, so the rewrite leaves the frames behind it untouched.
  headerPosition_ = out_.pos();
  write(header(0, 0, 0, QByteArray(16, '\0')));
}

void FlacStreamEncoder::addPcm16(QByteArrayView bytes) {
  if (finished_)
    throw StateException(QStringLiteral("FlacStreamEncoder is finished"));
  if (bytes.isEmpty())
    return;
  // The held byte is the low half of a sample and the first new byte its high half: 0x34 held,
  // then 0x12, gives 0x1234.
  if (hasOddByte_) {
    const char pair[2] = {oddByte_, bytes[0]};
    hasOddByte_ = false;
    md5_.addData(QByteArrayView(pair, 2));
    pushSample(
        static_cast<int16_t>(static_cast<uint8_t>(pair[0]) | (static_cast<uint8_t>(pair[1]) << 8)));
    bytes = bytes.sliced(1);
  }
  // Clears the lowest bit: 7 bytes give 6, so three samples are taken and the seventh byte is
  // held.
  const qsizetype whole = bytes.size() & ~qsizetype{1};
  md5_.addData(bytes.first(whole));
  const char* p = bytes.data();
  qsizetype count = whole / 2;
  while (count > 0) {
    // With 4000 samples held, 5000 new ones are taken as 96, 4096 and 808; the last part stays in
    // block_.
    const auto room = static_cast<qsizetype>(kBlockSize - block_.size());
    const qsizetype take = std::min(room, count);
    const size_t old = block_.size();
    block_.resize(old + static_cast<size_t>(take));
    std::memcpy(block_.data() + old, p, static_cast<size_t>(take) * 2);
    p += take * 2;
    count -= take;
    totalSamples_ += take;
    if (block_.size() == kBlockSize)
      encodeBlock();
  }
  if (bytes.size() != whole) {
    hasOddByte_ = true;
    oddByte_ = bytes.back();
  }
}

void FlacStreamEncoder::addSamples(std::span<const int16_t> samples) {
  addPcm16(QByteArrayView(reinterpret_cast<const char*>(samples.data()),
                          static_cast<qsizetype>(samples.size_bytes())));
}

void FlacStreamEncoder::pushSample(int16_t sample) {
  block_.push_back(sample);
  ++totalSamples_;
  if (block_.size() == kBlockSize)
    encodeBlock();
}

void FlacStreamEncoder::encodeBlock() {
  const QByteArrayView frame = frames_.encode(block_, frameNumber_++);
  const auto size = static_cast<int64_t>(frame.size());
  // 0 means no frame yet; without this case the minimum would stay 0 for the whole stream.
  minFrameBytes_ = minFrameBytes_ == 0 ? size : std::min(minFrameBytes_, size);
  maxFrameBytes_ = std::max(maxFrameBytes_, size);
  write(frame);
  block_.clear();
}

void FlacStreamEncoder::finish() {
  if (finished_)
    return;
  if (hasOddByte_) {
    Logger(QStringLiteral("orvane.audio"))
        .warning(QStringLiteral("FLAC encode: dropping trailing odd byte of PCM16 input"));
    // The dropped byte reached neither md5_ nor block_, so the hash still matches the encoded
    // samples.
    hasOddByte_ = false;
  }
  if (!block_.empty())
    encodeBlock();
  finished_ = true;
  const qint64 end = out_.pos();
  if (!out_.seek(headerPosition_))
    throw ioFailure(out_, QStringLiteral("seek"));
  write(header(totalSamples_, minFrameBytes_, maxFrameBytes_, md5_.result()));
  if (!out_.seek(end))
    throw ioFailure(out_, QStringLiteral("seek"));
}

QByteArray FlacStreamEncoder::header(int64_t totalSamples, int64_t minFrameBytes,
                                     int64_t maxFrameBytes, QByteArrayView md5) {
  BitWriter writer;
  writer.writeBytes(QByteArrayLiteral("fLaC"));
  writer.writeUnsigned(0x80, 8);  // last metadata block, type STREAMINFO
  // Body length in bytes: 10 for the block and frame sizes, 8 for the next four fields (20 + 3 + 5
  // + 36 bits), 16 for the MD5.
  writer.writeUnsigned(34, 24);
  // The format leaves the last block out of this minimum, so a shorter final frame is allowed.
  writer.writeUnsigned(kBlockSize, 16);  // minimum block size
  writer.writeUnsigned(kBlockSize, 16);  // maximum block size
  writer.writeUnsigned(static_cast<uint64_t>(minFrameBytes), 24);
  writer.writeUnsigned(static_cast<uint64_t>(maxFrameBytes), 24);
  writer.writeUnsigned(kSampleRate, 20);
  writer.writeUnsigned(0, 3);   // channels - 1
  writer.writeUnsigned(15, 5);  // bits per sample - 1
  writer.writeUnsigned(static_cast<uint64_t>(totalSamples), 36);
  writer.writeBytes(md5.toByteArray());
  return writer.toBytes();
}

void FlacStreamEncoder::write(QByteArrayView bytes) {
  // A short write counts as a failure too, since a gap would corrupt the stream.
  if (out_.write(bytes.data(), bytes.size()) != bytes.size())
    throw ioFailure(out_, QStringLiteral("write"));
}

}  // namespace orvane
