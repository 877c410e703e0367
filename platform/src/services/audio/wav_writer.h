#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "platform/src/services/audio/wav_output.h"

namespace orvane::platform {

// Writes a 16-bit PCM WAV file as the samples arrive: a placeholder header at creation, the
// samples appended behind it, the final sizes written by `close`. Owned by one thread at a time;
// it reports failures instead of throwing, because its user appends from a worker thread.
//
// The file is readable at every moment: every kRecordingHeaderRefresh of audio the header's two
// size fields are brought up to the frames appended so far, in place, so a recording cut off by
// a crash still declares its audio but for its last moments.
//
// A failed append may have written part of its bytes; the file is then cut back to the end of
// the last whole append, so that later samples stay where they belong. When that cut fails too,
// the writer refuses every later append and `close` reports the failure.
class WavWriter {
 public:
  static constexpr qint64 kHeaderBytes = 44;

  // Replaces any file at `path`.
  static std::variant<std::unique_ptr<WavWriter>, AudioFileError> create(const QString& path,
                                                                         std::uint32_t sampleRate,
                                                                         int channels);
  // Over an output the caller opened (tests inject failing ones here).
  static std::variant<std::unique_ptr<WavWriter>, AudioFileError> createOn(
      std::unique_ptr<WavOutput> output, const QString& path, std::uint32_t sampleRate,
      int channels);

  // Nothing when closed or empty. On failure the frame count stays as it was.
  std::optional<AudioFileError> append(std::span<const std::int16_t> samples);
  // Writes the final header and releases the file; once only, whatever its outcome.
  std::optional<AudioFileError> close();

  // The 44 header bytes for a requested data size (negative counts as 0; sizes beyond 32 bits
  // are written as 0xFFFFFFFF).
  static QByteArray header(std::uint32_t sampleRate, int channels, qint64 requestedDataSize);

  qint64 frameCount() const { return frameCount_; }
  const QString& path() const { return path_; }
  std::uint32_t sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

 private:
  WavWriter(std::unique_ptr<WavOutput> output, QString path, std::uint32_t sampleRate,
            int channels);

  std::unique_ptr<WavOutput> output_;
  QString path_;
  // Writes the sizes of the frames appended so far into the header. Best effort: the samples
  // are in the file whatever happens here, and `close` writes the sizes again.
  void refreshHeaderSizes();

  std::uint32_t sampleRate_;
  int channels_;
  qint64 frameCount_ = 0;
  qint64 dataBytes_ = 0;    // bytes of all successful appends
  qint64 refreshedAt_ = 0;  // dataBytes_ at the last refresh of the header
  bool closed_ = false;
  std::optional<AudioFileError> broken_;  // a failed cut-back: the file's end is unknown
};

}  // namespace orvane::platform
