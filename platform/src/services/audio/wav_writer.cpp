/*
 * Turns 16-bit samples into a WAV file by writing a header with data size 0, appending
 * little-endian data behind it and patching the sizes later. `create` opens the file and hands it
 * to `createOn`, which takes any output. Two counts drive the rest: bytes set where the next
 * append lands, frames set the sizes the header declares. A failed cut-back is kept and returned
 * by later appends and by `close`.
 */
#include "platform/src/services/audio/wav_writer.h"

#include <QtEndian>
#include <algorithm>
#include <limits>

#include "core/src/util/wav_format.h"

namespace orvane::platform {

namespace {

constexpr qint64 kMaxChannels = 65535;
constexpr qint64 kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// Bytes per frame must fit 16 bits and bytes per second 32 bits, so at most 32767 channels pass.
// The first upper bound also keeps `channels * 2` from overflowing an int.
bool formatFits(std::uint32_t sampleRate, int channels) {
  return channels >= 1 && channels <= kMaxChannels && channels * 2 <= kMaxChannels &&
         static_cast<qint64>(sampleRate) * channels * 2 <= kMaxU32;
}

}  // namespace

WavWriter::WavWriter(std::unique_ptr<WavOutput> output, QString path, std::uint32_t sampleRate,
                     int channels)
    : output_(std::move(output)),
      path_(std::move(path)),
      sampleRate_(sampleRate),
      channels_(channels) {}

std::variant<std::unique_ptr<WavWriter>, AudioFileError> WavWriter::create(const QString& path,
                                                                           std::uint32_t sampleRate,
                                                                           int channels) {
  // Checked before the file is opened, since opening deletes what stands at the path: a rejected
  // format leaves an old recording in place.
  if (!formatFits(sampleRate, channels))
    return AudioFileError{
        0,
        QStringLiteral("unsupported WAV format: %1 Hz, %2 channels").arg(sampleRate).arg(channels)};
  auto output = createWavOutputFile(path);
  if (auto* error = std::get_if<AudioFileError>(&output))
    return *error;
  return createOn(std::move(std::get<std::unique_ptr<WavOutput>>(output)), path, sampleRate,
                  channels);
}

std::variant<std::unique_ptr<WavWriter>, AudioFileError> WavWriter::createOn(
    std::unique_ptr<WavOutput> output, const QString& path, std::uint32_t sampleRate,
    int channels) {
  if (!formatFits(sampleRate, channels))
    return AudioFileError{
        0,
        QStringLiteral("unsupported WAV format: %1 Hz, %2 channels").arg(sampleRate).arg(channels)};
  const QByteArray placeholder = header(sampleRate, channels, 0);
  if (auto error = output->writeAt(0, placeholder))
    return *error;
  return std::unique_ptr<WavWriter>(new WavWriter(std::move(output), path, sampleRate, channels));
}

std::optional<AudioFileError> WavWriter::append(std::span<const std::int16_t> samples) {
  if (closed_ || samples.empty())
    return std::nullopt;
  if (broken_)
    return broken_;
  QByteArray bytes(static_cast<qsizetype>(samples.size() * 2), Qt::Uninitialized);
  qToLittleEndian<std::int16_t>(samples.data(), static_cast<qsizetype>(samples.size()),
                                bytes.data());
  // After 3200 mono samples this is 44 + 6400 = 6444. The counts move only after a successful
  // write, so a failed append leaves the next one at the same offset.
  const qint64 end = kHeaderBytes + dataBytes_;
  if (auto error = output_->writeAt(end, bytes)) {
    // Part of the bytes may be on disk: cut them off so the next append starts on a sample.
    if (auto cut = output_->truncate(end)) {
      broken_ = AudioFileError{cut->code, error->message + QStringLiteral("; ") + cut->message};
      return broken_;
    }
    return error;
  }
  dataBytes_ += bytes.size();
  frameCount_ += static_cast<qint64>(samples.size()) / std::max(channels_, 1);
  const WavFormat format{sampleRate_, channels_, 16};
  if (std::uint64_t(dataBytes_ - refreshedAt_) >= recordingHeaderRefreshBytes(format))
    refreshHeaderSizes();
  return std::nullopt;
}

void WavWriter::refreshHeaderSizes() {
  // Set before writing, so a failed refresh waits for the next interval instead of being tried
  // again on every append.
  refreshedAt_ = dataBytes_;
  const auto declared = static_cast<std::uint64_t>(frameCount_ * channels_ * 2);
  const QByteArray dataSize = wavDataSizeField(declared);
  const QByteArray riffSize = wavRiffSizeField(declared);
  // An empty result means success: the RIFF size is written only once the data size has been.
  if (!output_->writeAt(kWavDataSizeOffset, dataSize))
    output_->writeAt(kWavRiffSizeOffset, riffSize);
}

std::optional<AudioFileError> WavWriter::close() {
  if (closed_)
    return std::nullopt;
  // Set before any write, so a second call returns without touching the output even when the first
  // one failed.
  closed_ = true;
  if (broken_) {
    // The file's end is unknown here, so the header keeps the sizes it last had. The output is
    // still released, and the earlier failure is reported rather than an error from closing.
    output_->close();
    return broken_;
  }
  const qint64 dataSize = frameCount_ * channels_ * 2;
  if (auto error = output_->writeAt(0, header(sampleRate_, channels_, dataSize))) {
    output_->close();
    return error;
  }
  return output_->close();
}

QByteArray WavWriter::header(std::uint32_t sampleRate, int channels, qint64 requestedDataSize) {
  const WavFormat format{sampleRate, channels, 16};
  // Without the clamp, -1 would become 18446744073709551615 when made unsigned.
  return buildWavHeader(format, static_cast<std::uint64_t>(std::max<qint64>(requestedDataSize, 0)));
}

}  // namespace orvane::platform
