/*
 * Has the native side transcode an audio file to FLAC and reads the answer into a value.
 * transcodeToFlac() makes the channel call and hands the map to transcodedAudioFromMap(); failures
 * of either step that they recognize leave as NativeTranscodeException.
 */
#include "bridge/src/adapters/platform_audio_transcoder.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/wire_readers.h"
#include "core/src/ports/native_transcode_exception.h"
#include "core/src/ports/orvane_platform_exception.h"

namespace orvane {

NativeTranscodedAudio transcodedAudioFromMap(const engine::EncodableMap& map) {
  NativeTranscodedAudio audio;
  audio.filePath = wire::readString(map, QStringLiteral("filePath"));
  // The path is the one field that must be present; the numbers after it are taken as the readers
  // give them, without a range check.
  if (audio.filePath.isEmpty())
    throw NativeTranscodeException(NativeTranscodeFailure::unavailable,
                                   QStringLiteral("transcodeToFlac answered without a filePath"));
  audio.durationMs = wire::readInt(map, QStringLiteral("durationMs"));
  audio.sizeBytes = wire::readInt(map, QStringLiteral("sizeBytes"));
  audio.sourceSampleRate = static_cast<int>(wire::readInt(map, QStringLiteral("sourceSampleRate")));
  return audio;
}

QCoro::Task<NativeTranscodedAudio> PlatformAudioTranscoder::transcodeToFlac(
    QString sourcePath, QString targetDirectory) {
  // Declared outside the try so that the translation covers the channel call alone; the answer is
  // read after it, and exceptions from there pass unchanged.
  engine::EncodableMap answer;
  try {
    auto call = platform_.invokeMap(QStringLiteral("transcodeToFlac"),
                                    engine::EncodableMap{
                                        {QStringLiteral("sourcePath"), sourcePath},
                                        {QStringLiteral("targetDirectory"), targetDirectory},
                                    });
    answer = co_await call;
  } catch (const OrvanePlatformException& failure) {
    throw NativeTranscodeException(NativeTranscodeException::failureForChannelCode(failure.code()),
                                   failure.toString());
  }
  co_return transcodedAudioFromMap(answer);
}

}  // namespace orvane
