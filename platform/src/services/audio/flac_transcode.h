#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <stop_token>
#include <variant>

#include "engine/src/encodable_value.h"
#include "platform/src/channel/orvane_channel_error.h"

namespace orvane::platform {

// A finished 16 kHz mono 16-bit FLAC file.
struct TranscodedAudio {
  static constexpr int kSampleRate = 16000;

  QString filePath;
  qint64 durationMs = 0;  // frames ÷ 16, rounded half away from zero
  qint64 sizeBytes = 0;
  int sourceSampleRate = 0;
  int sampleRate = kSampleRate;
  int channels = 1;
  QString codec = QStringLiteral("flac");
  QString contentType = QStringLiteral("audio/flac");

  bool operator==(const TranscodedAudio&) const = default;
};

struct AudioTranscodeError {
  enum class Kind {
    cannotReadSource,         // "not_supported" with the reader's message
    conversionFailed,         // "io_failed" with the message
    unsupportedTargetFormat,  // "io_failed", fixed words
    emptyOutput,              // "io_failed", fixed words
    fileSystem,               // "io_failed" with the message and the system's error number
    stopped,                  // "io_failed": the transcoder shut down first
  };
  Kind kind;
  QString message;
  std::optional<int> platformCode;
};

// The source formats a transcode takes. Its header is read from a file the user may edit (the
// history names it), so a rate or a channel count outside these is refused as unreadable
// rather than sized into buffers.
inline constexpr int kMinSourceSampleRate = 1000;
inline constexpr int kMaxSourceSampleRate = 768000;
inline constexpr int kMaxSourceChannels = 64;

// Reads `sourcePath` with every format libsndfile opens, averages its channels, resamples to
// 16 kHz with libsoxr and writes "<source base name>.flac" into `targetFolder` (created with its
// parents). The source is read in blocks, so memory stays flat whatever its length. A source
// that ends before the length it declares fails as conversionFailed and leaves no output.
// `stop` is looked at between blocks: a stopped transcode removes its output and fails as
// `stopped`.
std::variant<TranscodedAudio, AudioTranscodeError> transcodeToFlacFile(const QString& sourcePath,
                                                                       const QString& targetFolder,
                                                                       std::stop_token stop = {});

engine::EncodableMap transcodedAudioWire(const TranscodedAudio& audio);
// The answer of a transcode that was queued or under way when the transcoder shut down.
OrvaneChannelError transcoderShutDown();
OrvaneChannelError transcodeChannelError(const AudioTranscodeError& error);

}  // namespace orvane::platform
