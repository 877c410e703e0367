/*
 * Starts microphone recordings and keeps them to one at a time. start() decides whether system
 * audio joins in, builds a session around a fresh backend and awaits its start; on failure it
 * tears the session down and reports a classified error. The returned session belongs to the
 * caller, while this class only watches it to answer isActive(). The session's finish callback and
 * the shared alive flag keep that bookkeeping right when a session outlives this object.
 */
#include "bridge/src/audio/record_audio_capture.h"

#include "bridge/src/audio/recorder_error_classifier.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

RecordAudioCapture::RecordAudioCapture(BackendFactory backends, Clock& clock,
                                       SystemAudioRecorder* systemAudio,
                                       std::function<bool()> systemAudioAllowed,
                                       QString systemAudioFolder)
    : backends_(std::move(backends)),
      clock_(clock),
      systemAudio_(systemAudio),
      systemAudioAllowed_(std::move(systemAudioAllowed)),
      systemAudioFolder_(std::move(systemAudioFolder)) {}

RecordAudioCapture::~RecordAudioCapture() {
  *alive_ = false;
}

bool RecordAudioCapture::isActive() const {
  // Covers both the time before the session is published and the time after. current_ is a
  // QPointer, so a session its owner has dropped reads as null and no longer counts.
  return starting_ || (current_ && !current_->isFinished());
}

QCoro::Task<std::shared_ptr<AudioCaptureSession>> RecordAudioCapture::start(AudioFileFormat format,
                                                                            RecordingMode mode,
                                                                            QString path,
                                                                            bool streamPcm) {
  if (isActive())
    throw AudioCaptureException::alreadyActive();
  // Set before the first await, so a second start() made while this one is suspended is refused.
  starting_ = true;
  current_ = nullptr;
  const bool meeting = mode == RecordingMode::multiSpeaker;
  // The consent callback is asked last, and only for a meeting with an available recorder. An
  // empty callback counts as a refusal.
  SystemAudioRecorder* systemAudio = meeting && systemAudio_ != nullptr &&
                                             systemAudio_->isAvailable() && systemAudioAllowed_ &&
                                             systemAudioAllowed_()
                                         ? systemAudio_
                                         : nullptr;
  const std::shared_ptr<bool> alive = alive_;
  RecordCaptureSession::Setup setup;
  setup.backend = backends_();
  setup.clock = &clock_;
  setup.mode = mode;
  setup.requestedFormat = format;
  setup.path = std::move(path);
  // Live PCM is published for single-speaker recordings only; a meeting ignores the caller's
  // streamPcm because its backend writes the file itself.
  setup.publishPcm = streamPcm && mode == RecordingMode::singleSpeaker;
  setup.systemAudio = systemAudio;
  setup.systemAudioFolder = systemAudioFolder_;
  // The flag is tested before any member, since a session may finish after this object is gone.
  // Comparing the pointers keeps the late finish of an older session from clearing a newer one.
  setup.onFinished = [this, alive](RecordCaptureSession* finished) {
    if (*alive && current_ == finished)
      current_ = nullptr;
  };
  auto session = std::make_shared<RecordCaptureSession>(std::move(setup));

  // C++ does not allow co_await inside a catch handler, so the exception is stored and the
  // teardown runs after the block.
  std::exception_ptr failure;
  try {
    auto starting = session->start();
    co_await starting;
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  if (!failure) {
    if (*alive) {
      starting_ = false;
      // Published only after a successful start; until then starting_ alone marks the capture as
      // active.
      current_ = session.get();
    }
    co_return session;
  }

  // Awaited before starting_ is cleared, so a new start is refused until the failed session has
  // cancelled its backend and removed its file.
  auto aborting = session->abortStart();
  co_await aborting;
  if (*alive)
    starting_ = false;
  // Rethrown to sort it by type: capture exceptions pass through unchanged, file errors are logged
  // and keep their type, and the rest are classified from their text.
  try {
    std::rethrow_exception(failure);
  } catch (const AudioCaptureException&) {
    throw;
  } catch (const FileIoException& error) {
    // The recording's file could not be made (a full disk, a folder that may not be written):
    // said as such, not as a microphone that failed.
    Logger(QStringLiteral("orvane.platform.audio"))
        .log(LogLevel::warning, QStringLiteral("capture start failed (file)"),
             QString::fromUtf8(error.what()));
    throw;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    const AudioCaptureFailure kind = classifyRecorderError(text);
    Logger(QStringLiteral("orvane.platform.audio"))
        .log(LogLevel::warning, QStringLiteral("capture start failed (") + toWireName(kind) + u')',
             text);
    throw AudioCaptureException(kind, text);
  }
}

}  // namespace orvane
