#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/src/services/audio/transcode_service.h"

namespace orvane::platform {

// The channel side of FLAC transcoding: checks the arguments on the calling thread, then runs
// the transcodes one at a time on a worker thread of its own, which also answers.
class OrvaneAudioTranscodeAdapter final : public TranscodeService {
 public:
  OrvaneAudioTranscodeAdapter();
  // Finishes the transcode under way; the ones still queued are answered with a failure.
  ~OrvaneAudioTranscodeAdapter() override;
  OrvaneAudioTranscodeAdapter(const OrvaneAudioTranscodeAdapter&) = delete;
  OrvaneAudioTranscodeAdapter& operator=(const OrvaneAudioTranscodeAdapter&) = delete;

  void transcodeToFlac(const QString& sourcePath, const QString& targetDirectory,
                       std::function<void(Outcome<engine::EncodableMap>)> done) override;

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<std::function<void()>> refusals_;  // what answers each queued job at shutdown
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace orvane::platform
