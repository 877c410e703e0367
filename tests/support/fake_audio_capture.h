#pragma once

#include <QList>
#include <memory>

#include "core/src/ports/audio_capture.h"
#include "tests/support/fake_answers.h"
#include "tests/support/fake_audio_capture_session.h"

namespace orvane::test {

// A microphone that hands out FakeAudioCaptureSessions. It is active while its last session
// has not finished; starting then fails with AudioCaptureException::alreadyActive(). PCM
// streams only for `singleSpeaker` sessions started with `streamPcm`.
class FakeAudioCapture final : public AudioCapture {
 public:
  struct Start {
    AudioFileFormat format;
    RecordingMode mode;
    QString path;
    bool streamPcm;
    bool operator==(const Start&) const = default;
  };

  bool isActive() const override;
  QCoro::Task<std::shared_ptr<AudioCaptureSession>> start(AudioFileFormat format,
                                                          RecordingMode mode, QString path,
                                                          bool streamPcm) override;

  // The session of the last successful start, or null.
  std::shared_ptr<FakeAudioCaptureSession> lastSession() const { return last_; }

  FakeOutcome startOutcome;
  QList<Start> starts;

 private:
  std::shared_ptr<FakeAudioCaptureSession> last_;
  bool starting_ = false;
};

}  // namespace orvane::test
