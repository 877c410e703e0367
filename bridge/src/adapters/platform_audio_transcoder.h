#pragma once

#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/native_audio_transcoder.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// The FLAC file of a "transcodeToFlac" answer; an answer without a path throws
// NativeTranscodeException (`unavailable`).
NativeTranscodedAudio transcodedAudioFromMap(const engine::EncodableMap& map);

// Native FLAC transcoding over "transcodeToFlac". A channel failure becomes
// NativeTranscodeException of the failure its code names, with the channel failure's text.
class PlatformAudioTranscoder final : public NativeAudioTranscoder, public PlatformAdapter {
 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::audioTranscoder;

  explicit PlatformAudioTranscoder(OrvanePlatform& platform) : platform_(platform) {}

  QCoro::Task<NativeTranscodedAudio> transcodeToFlac(QString sourcePath,
                                                     QString targetDirectory) override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane
