#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <variant>

#include "platform/src/services/audio/flac_transcode.h"
#include "platform/src/services/audio/transcode_service.h"

namespace orvane::platform {

// The channel side of FLAC transcoding: checks the arguments on the calling thread, then runs
// the transcodes one at a time on a worker thread of its own, which also answers. Whatever a
// transcode throws is answered as "io_failed"; the worker goes on with the next one.
class OrvaneAudioTranscodeAdapter final : public TranscodeService {
 public:
  using Transcoder = std::function<std::variant<TranscodedAudio, AudioTranscodeError>(
      const QString& sourcePath, const QString& targetFolder, std::stop_token stop)>;

  // `transcode` does the work (by default transcodeToFlacFile).
  explicit OrvaneAudioTranscodeAdapter(Transcoder transcode = {});
  // Stops the transcode under way at its next block, so that quitting never waits for a long
  // recording; it and the ones still queued are answered with a failure.
  ~OrvaneAudioTranscodeAdapter() override;
  OrvaneAudioTranscodeAdapter(const OrvaneAudioTranscodeAdapter&) = delete;
  OrvaneAudioTranscodeAdapter& operator=(const OrvaneAudioTranscodeAdapter&) = delete;

  void transcodeToFlac(const QString& sourcePath, const QString& targetDirectory,
                       std::function<void(Outcome<engine::EncodableMap>)> done) override;

 private:
  void run();

  Transcoder transcode_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<std::function<void()>> refusals_;  // what answers each queued job at shutdown
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace orvane::platform
