/*
 * Carries one recording from its start to a finished WAV file. A single-speaker session receives
 * PCM chunks and writes the file itself; a multi-speaker session lets the backend write it and may
 * mix in a separately recorded system-audio file afterwards. Backend signals become device events,
 * levels and pause bookkeeping, with flags telling expected changes from unexpected ones. stop(),
 * cancel() and abortStart() all end in finish(), which runs once and gives the backend away.
 * Coroutines that suspend during a pause, stop or cancel hold a shared reference, so the session
 * must be owned by a shared_ptr.
 */
#include "bridge/src/audio/record_capture_session.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "bridge/src/audio/capture_paths.h"
#include "bridge/src/audio/recorder_error_classifier.h"
#include "bridge/src/audio/wav_frame_count.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/util/detach.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.audio"));
  return logger;
}

QString textOf(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

// Deletes a file that may not exist; a failure is only logged.
void deleteQuietly(const QString& path) {
  if (path.isEmpty() || !QFileInfo::exists(path))
    return;
  QFile file(path);
  if (!file.remove())
    log().info(QStringLiteral("deleting ") + path + QStringLiteral(" failed (ignored): ") +
               file.errorString());
}

// "0:00:02.000000", the form the stream-end warning gives its wait in.
QString durationText(std::chrono::milliseconds duration) {
  // For 2000 ms, micros is 2,000,000 and seconds is 2, which prints "0:00:02.000000". Hours are
  // not padded.
  const qint64 micros = std::chrono::microseconds(duration).count();
  const qint64 seconds = micros / 1'000'000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(seconds / 3600)
      .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
      .arg(micros % 1'000'000, 6, 10, QLatin1Char('0'));
}

// Disposes a backend that the finished session hands over, then lets it go.
QCoro::Task<void> disposeBackend(std::unique_ptr<RecorderBackend> backend) {
  // The coroutine owns the backend by value, so disposal can go on after the session that started
  // it is destroyed.
  try {
    auto disposing = backend->dispose();
    co_await disposing;
  } catch (const std::exception& error) {
    log().info(QStringLiteral("recorder dispose failed (ignored): ") + textOf(error));
  }
  // Deletion is left to the event loop because the backend may still be emitting the signal that
  // led here.
  backend.release()->deleteLater();
}

// The length of `frames` of the recordings' one format (16 kHz mono).
std::chrono::microseconds audioDuration(qint64 frames) {
  // Multiplying before dividing keeps the fraction of a second: 8,000 frames at 16 kHz give
  // 500,000 microseconds.
  return std::chrono::microseconds(frames * 1'000'000 / kRecordingWavFormat.sampleRate);
}

RecorderConfig configFor(RecorderEncoder encoder) {
  RecorderConfig config;
  config.encoder = encoder;
  return config;
}

}  // namespace

RecordCaptureSession::RecordCaptureSession(Setup setup)
    : backend_(std::move(setup.backend)),
      clock_(*setup.clock),
      mode_(setup.mode),
      requestedFormat_(setup.requestedFormat),
      path_(std::move(setup.path)),
      publishPcm_(setup.publishPcm),
      systemAudio_(setup.systemAudio),
      systemAudioFolder_(std::move(setup.systemAudioFolder)),
      onFinished_(std::move(setup.onFinished)),
      throttle_(setup.mode == RecordingMode::singleSpeaker ? kDictationLevelInterval
                                                           : kMeetingLevelInterval) {
  streamEndTimer_.setSingleShot(true);
  streamEndTimer_.setInterval(kStreamEndWait);
  // Running out of time wakes the same latch as a real end of stream; waitForStreamEnd() tells
  // them apart by streamEnded_.
  connect(&streamEndTimer_, &QTimer::timeout, this, [this] { streamEndWait_.set(); });
}

RecordCaptureSession::~RecordCaptureSession() {
  for (const QMetaObject::Connection& c : pcmConnections_)
    disconnect(c);
  for (const QMetaObject::Connection& c : recorderConnections_)
    disconnect(c);
  // A session dropped without stop() or cancel() still has its backend, which is disposed in the
  // background since a destructor cannot await. After finish() the pointer is null and this is
  // skipped.
  if (backend_)
    detach(disposeBackend(std::move(backend_)), log(), QStringLiteral("recorder disposal"));
}

[[noreturn]] void RecordCaptureSession::failWith(const QString& text) const {
  throw AudioCaptureException(classifyRecorderError(text), text);
}

// Connects the backend's signals, starts the capture for the mode and then sets the clock's zero.
// A failure leaves as an exception, after which the caller is expected to run abortStart().
QCoro::Task<void> RecordCaptureSession::start() {
  RecorderBackend* backend = backend_.get();
  // Connected before the backend starts, so states and errors raised during the start are not
  // missed.
  recorderConnections_.push_back(
      connect(backend, &RecorderBackend::stateChanged, this, &RecordCaptureSession::onState));
  recorderConnections_.push_back(
      connect(backend, &RecorderBackend::stateError, this, &RecordCaptureSession::onStateError));
  recorderConnections_.push_back(
      connect(backend, &RecorderBackend::sourceChanged, this, [this](const QString& source) {
        log().info(QStringLiteral("the capture goes on from another microphone"));
        AudioDeviceEvent event{AudioDeviceEventKind::sourceChanged, false,
                               QStringLiteral("source_changed")};
        event.source = source;
        if (!finished_ && !stopping_)
          emit deviceEvent(event);
      }));
  recorderConnections_.push_back(connect(
      backend, &RecorderBackend::writeFailed, this, [this](int errorNumber, const QString& error) {
        log().severe(QStringLiteral("recording write failed"), error);
        // A recorder that gives no number reports 0; EIO replaces it so that the event still marks
        // a file error.
        emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true, error,
                        errorNumber != 0 ? errorNumber : EIO);
      }));

  if (mode_ == RecordingMode::singleSpeaker) {
    if (requestedFormat_ != AudioFileFormat::wavPcm16Mono16k)
      log().info(QStringLiteral("voice input always captures wavPcm16Mono16k; ignoring the "
                                "requested ") +
                 toWireName(requestedFormat_));
    // The file is created before the stream starts, so the first chunk already has somewhere to go
    // and an unwritable path fails before the microphone opens.
    writer_ = WavFileWriter::create(path_);
    writtenFormat_ = AudioFileFormat::wavPcm16Mono16k;
    pcmConnections_.push_back(
        connect(backend, &RecorderBackend::pcmChunk, this, &RecordCaptureSession::onChunk));
    pcmConnections_.push_back(
        connect(backend, &RecorderBackend::pcmError, this, &RecordCaptureSession::onPcmError));
    pcmConnections_.push_back(
        connect(backend, &RecorderBackend::pcmEnded, this, &RecordCaptureSession::onPcmEnded));
    // From here a stop has to wait for the end of the stream; the failure branch below sets it
    // back, as no end will come.
    streamEnded_ = false;
    std::optional<QString> failure;
    try {
      auto starting = backend->startStream(configFor(RecorderEncoder::pcm16bits));
      co_await starting;
    } catch (const std::exception& error) {
      failure = textOf(error);
    }
    if (failure) {
      streamEnded_ = true;
      // The writer is closed before its file is deleted, and the error then leaves as
      // RecorderException with its original text for classification.
      closeWriter(QStringLiteral("closing the WAV writer after a failed start failed: "));
      deleteQuietly(path_);
      throw RecorderException(*failure);
    }
  } else {
    if (requestedFormat_ == AudioFileFormat::flacMono16k) {
      if (systemAudio_ != nullptr) {
        log().info(
            QStringLiteral("system audio is on; capturing WAV so the two sources can be "
                           "summed"));
      } else {
        log().info(QStringLiteral("requesting WAV and letting the core encode FLAC"));
        log().warning(
            QStringLiteral("the platform reports no FLAC encoder; capturing WAV instead"));
      }
    }
    // The extension has to match what is captured: a request for "m.flac" is recorded into
    // "m.wav". The later steps use this changed path.
    path_ = wavFallbackPath(path_);
    auto starting = backend->startFile(configFor(RecorderEncoder::wav), path_);
    co_await starting;
    writtenFormat_ = AudioFileFormat::wavPcm16Mono16k;
    // System audio starts only once the microphone is running, so a failed microphone start leaves
    // no second recording behind.
    auto startingSystem = startSystemAudio();
    co_await startingSystem;
  }

  // Taken after the start has completed, so the time spent opening the device is not counted as
  // recording.
  startedAt_ = clock_.monotonic();

  // The backend writes a meeting's file itself and no chunks arrive here, so its level comes from
  // polled amplitude; a single-speaker level comes from the PCM in onChunk().
  if (mode_ == RecordingMode::multiSpeaker) {
    recorderConnections_.push_back(
        connect(backend, &RecorderBackend::amplitude, this,
                [this](double dbfs) { publishLevel(levelFromDb(dbfs)); }));
    recorderConnections_.push_back(connect(
        backend, &RecorderBackend::amplitudeError, this,
        [](const QString& error) { log().info(QStringLiteral("amplitude stream error"), error); }));
    backend->setAmplitudePolling(true);
  }
}

// Starts the second recording of a meeting. A failure is logged and swallowed, because the meeting
// can go on with the microphone alone.
QCoro::Task<void> RecordCaptureSession::startSystemAudio() {
  if (systemAudio_ == nullptr)
    co_return;
  const QString scratch = systemAudioScratchPath(systemAudioFolder_, clock_.now());
  std::optional<QString> failure;
  try {
    // The private folder the native capture writes into; it replaces any file at the path.
    createPrivateDirectories(systemAudioFolder_);
    auto starting = systemAudio_->start(scratch);
    co_await starting;
  } catch (const std::exception& error) {
    failure = textOf(error);
  }
  if (failure) {
    log().warning(QStringLiteral("system audio capture did not start; the meeting records the "
                                 "microphone only"),
                  *failure);
    co_return;
  }
  // Set only after a successful start; systemAudioActive_ is what later lets pause, merge and
  // cancel touch the system recorder.
  systemAudioPath_ = scratch;
  systemAudioActive_ = true;
}

QCoro::Task<void> RecordCaptureSession::abortStart() {
  // Set first so that the stop state or stream end caused by this teardown is not reported as a
  // lost device.
  stopping_ = true;
  if (backend_) {
    try {
      auto cancelling = backend_->cancel();
      co_await cancelling;
    } catch (const std::exception&) {
      // Tearing down a start that failed: the start's own failure is what the caller hears.
    }
  }
  auto cancellingSystem = cancelSystemAudio();
  co_await cancellingSystem;
  closeWriter(QStringLiteral("closing WAV during teardown failed: "));
  deleteQuietly(path_);
  finish();
}

// Clock time since the start without the pauses. Started at 0 s, paused from 10 to 15 s and again
// since 28 s, it gives 30 - 5 - 2 = 23 s at 30 s, and stays there until the resume.
std::chrono::microseconds RecordCaptureSession::elapsed() const {
  const std::chrono::microseconds now = clock_.monotonic();
  std::chrono::microseconds result = now - startedAt_ - pausedTotal_;
  if (paused_ && pausedAt_)
    result -= now - *pausedAt_;
  return std::max(result, std::chrono::microseconds(0));
}

// Writes the chunk to the file, passes it on when live PCM was asked for, and derives the level
// from it. After a write failure the last two go on while the file stays as it is.
void RecordCaptureSession::onChunk(const QByteArray& chunk) {
  if (chunk.isEmpty() || finished_)
    return;
  if (writer_ && !writer_->isClosed() && !writeFailed_) {
    try {
      writer_->write(chunk);
    } catch (const std::exception& error) {
      // The file keeps the audio before the failure and nothing after it: the recording has
      // ended, and its session is told at once so that it stops and keeps what is there.
      writeFailed_ = true;
      log().severe(QStringLiteral("WAV write failed"), textOf(error));
      const auto* file = dynamic_cast<const FileIoException*>(&error);
      // An error that carries no file error number is reported as EIO, so listeners can still
      // recognise it as a file problem.
      emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true, textOf(error),
                      file != nullptr && file->errorNumber() != 0 ? file->errorNumber() : EIO);
    }
  }
  if (publishPcm_)
    emit pcmChunk(chunk);
  publishLevel(levelFromPcm(chunk));
}

void RecordCaptureSession::onPcmError(const QString& error) {
  log().severe(QStringLiteral("capture stream error"), error);
  emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true, error);
}

void RecordCaptureSession::onPcmEnded() {
  // Set before the event goes out: a listener that calls stop() in response then finds the stream
  // ended and does not wait for it.
  streamEnded_ = true;
  // The latch is copied because a listener may drop the session during the emit; setting the copy
  // needs no member.
  const AsyncLatch ended = streamEndWait_;
  if (!stopping_ && !finished_)
    emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true,
                    QStringLiteral("capture_stream_closed"));
  // Last: a stop waiting for the end resumes at once, and its caller may drop this session.
  ended.set();
}

void RecordCaptureSession::onState(RecorderState state) {
  switch (state) {
    case RecorderState::pause:
      // setPaused() raised this flag before asking for the pause, so the state is only the echo of
      // our own request and setPaused() does the marking.
      if (pauseExpected_) {
        pauseExpected_ = false;
      } else {
        // When already paused, the first pausedAt_ is kept; replacing it would count part of the
        // pause as recording.
        if (!paused_)
          markPaused();
        emitDeviceEvent(AudioDeviceEventKind::interruptionBegan, false,
                        QStringLiteral("recorder_paused_unexpectedly"));
      }
      break;
    case RecorderState::record:
      if (resumeExpected_) {
        resumeExpected_ = false;
      } else if (paused_) {
        markResumed();
        emitDeviceEvent(AudioDeviceEventKind::interruptionEnded, false,
                        QStringLiteral("recorder_resumed"));
      }
      break;
    case RecorderState::stop:
      if (!stopping_ && !finished_)
        emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true,
                        QStringLiteral("recorder_stopped_unexpectedly"));
      break;
  }
}

void RecordCaptureSession::onStateError(const QString& error) {
  log().severe(QStringLiteral("recorder state stream error"), error);
  emitDeviceEvent(AudioDeviceEventKind::streamInvalidated, true, error);
}

// Passes an event to the listeners unless the session has finished. A fatal event does not stop
// the session here: the listener has to call stop(), which keeps the audio recorded so far.
void RecordCaptureSession::emitDeviceEvent(AudioDeviceEventKind kind, bool fatal,
                                           const QString& detail, int fileError) {
  if (fatal)
    deviceLost_ = true;
  if (!finished_)
    emit deviceEvent(AudioDeviceEvent{kind, fatal, detail, fileError});
}

void RecordCaptureSession::publishLevel(double level) {
  if (finished_)
    return;
  // The throttle counts in seconds, the clock in microseconds.
  const double now = double(clock_.monotonic().count()) / 1e6;
  if (throttle_.allow(now))
    emit levelChanged(paused_ ? 0.0 : level);
}

void RecordCaptureSession::markPaused() {
  paused_ = true;
  pausedAt_ = clock_.monotonic();
  // Sent past the throttle, so the meter drops to zero at once even if a level was published a
  // moment before.
  if (!finished_)
    emit levelChanged(0.0);
}

void RecordCaptureSession::markResumed() {
  // The finished pause moves into the total before pausedAt_ is cleared; elapsed() then subtracts
  // it from there.
  if (pausedAt_)
    pausedTotal_ += clock_.monotonic() - *pausedAt_;
  pausedAt_.reset();
  paused_ = false;
}

QCoro::Task<void> RecordCaptureSession::pause() {
  if (finished_ || paused_)
    co_return;
  auto pausing = setPaused(true);
  co_await pausing;
}

QCoro::Task<void> RecordCaptureSession::resume() {
  if (finished_ || !paused_)
    co_return;
  auto resuming = setPaused(false);
  co_await resuming;
}

// Does the work of both pause() and resume(): the backend first, then system audio, then the time
// bookkeeping. A backend failure is thrown and leaves the bookkeeping alone; a system-audio
// failure is only logged.
QCoro::Task<void> RecordCaptureSession::setPaused(bool pause) {
  // Keeps the session alive across the awaits, and with it the member that the reference below
  // points to.
  const auto self = shared_from_this();
  bool& expected = pause ? pauseExpected_ : resumeExpected_;
  // Raised before the call because the state event may arrive ahead of the call's answer;
  // otherwise onState() would report an interruption.
  expected = true;
  std::optional<QString> failure;
  try {
    auto changing = pause ? backend_->pause() : backend_->resume();
    co_await changing;
  } catch (const std::exception& error) {
    failure = textOf(error);
  }
  if (failure) {
    expected = false;
    failWith(*failure);
  }
  if (finished_)
    co_return;
  if (systemAudioActive_) {
    try {
      auto changingSystem = pause ? systemAudio_->pause() : systemAudio_->resume();
      co_await changingSystem;
    } catch (const std::exception& error) {
      log().info(QStringLiteral("system audio pause/resume failed (ignored): ") + textOf(error));
    }
  }
  // Checked again after the awaits, since a device event may have changed the state meanwhile.
  // Marking a pause twice would overwrite pausedAt_ and lose paused time.
  if (finished_ || paused_ == pause)
    co_return;
  if (pause)
    markPaused();
  else
    markResumed();
}

// Waits until the PCM stream has ended or the time limit passes, so that chunks still on their way
// reach the writer before it is closed.
QCoro::Task<void> RecordCaptureSession::waitForStreamEnd() {
  if (streamEnded_)
    co_return;
  // A fresh latch for each wait, so that an earlier set() cannot end this one early. The timer,
  // onPcmEnded() and finish() can all wake it.
  streamEndWait_ = AsyncLatch();
  const AsyncLatch wait = streamEndWait_;
  streamEndTimer_.start();
  co_await wait.wait();
  streamEndTimer_.stop();
  if (!streamEnded_)
    log().warning(QStringLiteral("capture stream did not close within ") +
                  durationText(kStreamEndWait));
}

// Ends the recording and answers the file with its length. The order matters: stop the backend,
// let the stream drain, close the writer, merge system audio, then finish and count the frames.
QCoro::Task<AudioCaptureStopResult> RecordCaptureSession::stop() {
  if (finished_ || stopBegun_)
    throw AudioCaptureException::sessionFinished();
  const auto self = shared_from_this();
  // stopBegun_ refuses a second stop and tells cancel() to wait for this one; stopping_ silences
  // the device events that stopping causes.
  stopBegun_ = true;
  stopping_ = true;
  // Measured before the backend is asked to stop, so the time it takes to shut down is not
  // included.
  const std::chrono::microseconds duration = elapsed();

  std::optional<QString> recorded;
  std::optional<QString> failure;
  try {
    auto stopping = backend_->stop();
    recorded = co_await stopping;
  } catch (const std::exception& error) {
    failure = textOf(error);
  }
  // The microphone file is not deleted here. The session is finished and a waiting cancel()
  // released before the error is thrown, since that cancel() would otherwise wait forever.
  if (failure) {
    log().warning(QStringLiteral("recorder stop failed"), *failure);
    auto cancellingSystem = cancelSystemAudio();
    co_await cancellingSystem;
    finish();
    stopDone_.set();
    failWith(*failure);
  }

  if (mode_ == RecordingMode::singleSpeaker) {
    auto waiting = waitForStreamEnd();
    co_await waiting;
    closeWriter(QStringLiteral("closing the WAV writer failed: "));
  } else if (recorded && !recorded->isEmpty()) {
    path_ = *recorded;
  }

  auto merging = mergeSystemAudio();
  co_await merging;
  finish();
  // Counted after the merge and after the writer is closed, so it describes the file that path_
  // finally names.
  const std::optional<qint64> frames = countWavFrames(path_);
  AudioCaptureStopResult result{path_, duration, writtenFormat_, frames};
  // A recording is as long as its audio, not as the clock ran: a device that went away, a file
  // that stopped growing or a quit that ended the stream early leave it shorter, the drain of
  // what the server still held longer.
  if (frames && *frames > 0)
    result.duration = audioDuration(*frames);
  // Lets a cancel() that arrived during the stop go on; it then deletes the file at path_.
  stopDone_.set();
  co_return result;
}

// Stops the system recording and mixes it with the microphone file into a new one. When the stop
// fails, nothing was recorded, it was silent or the mix fails, path_ stays on the microphone file
// and the system file is removed.
QCoro::Task<void> RecordCaptureSession::mergeSystemAudio() {
  if (!systemAudioActive_)
    co_return;
  // Cleared before the await, so a later cancelSystemAudio() does not cancel a recorder that is
  // already being stopped.
  systemAudioActive_ = false;
  std::optional<SystemAudioRecording> recording;
  std::optional<QString> failure;
  try {
    auto stopping = systemAudio_->stop();
    recording = co_await stopping;
  } catch (const std::exception& error) {
    failure = textOf(error);
  }
  if (failure) {
    log().warning(QStringLiteral("system audio stop failed; keeping the microphone-only recording"),
                  *failure);
    deleteQuietly(systemAudioPath_);
    co_return;
  }
  if (!recording) {
    deleteQuietly(systemAudioPath_);
    co_return;
  }
  const QString systemFile = recording->filePath;
  if (!recording->sawSignal) {
    log().info(
        QStringLiteral("system audio produced silence for the whole meeting (no "
                       "permission, or nothing was playing); keeping the microphone-only "
                       "recording"));
    deleteQuietly(systemFile);
    co_return;
  }
  QString merged;
  WavMixReport report;
  try {
    merged =
        AudioRecordingFiles::pathFor(QFileInfo(path_).absolutePath(),
                                     AudioFileFormat::wavPcm16Mono16k, mode_, clock_.now(), true);
    auto mixing = mixWavFiles(merged, path_, systemFile);
    report = co_await mixing;
  } catch (const std::exception& error) {
    failure = textOf(error);
  }
  if (failure) {
    log().warning(QStringLiteral("merging system audio failed; keeping the microphone-only "
                                 "recording"),
                  *failure);
    // Removes a partly written mix. If the failure came before a path was chosen, merged is empty
    // and nothing is deleted.
    deleteQuietly(merged);
    deleteQuietly(systemFile);
    co_return;
  }
  log().info(QStringLiteral("merged system audio into the meeting recording: ") +
             report.toString());
  // The two sources go only after the mix has succeeded; until then the microphone file is the one
  // complete recording.
  deleteQuietly(path_);
  deleteQuietly(systemFile);
  path_ = merged;
}

QCoro::Task<void> RecordCaptureSession::cancelSystemAudio() {
  if (!systemAudioActive_)
    co_return;
  systemAudioActive_ = false;
  try {
    auto cancelling = systemAudio_->cancel();
    co_await cancelling;
  } catch (const std::exception& error) {
    log().info(QStringLiteral("systemAudioCancel failed (ignored): ") + textOf(error));
  }
  deleteQuietly(systemAudioPath_);
}

// Discards the recording. With no stop under way it tears everything down itself; otherwise it
// waits for that stop to complete, and in both cases it removes the resulting file.
QCoro::Task<void> RecordCaptureSession::cancel() {
  if (finished_)
    co_return;
  const auto self = shared_from_this();
  if (!stopBegun_) {
    stopping_ = true;
    auto cancellingSystem = cancelSystemAudio();
    co_await cancellingSystem;
    try {
      if (backend_) {
        auto cancelling = backend_->cancel();
        co_await cancelling;
      }
    } catch (const std::exception& error) {
      log().info(QStringLiteral("recorder cancel failed (ignored): ") + textOf(error));
    }
    // Lets late chunks arrive before the writer is closed; the file is deleted only after that.
    auto waiting = waitForStreamEnd();
    co_await waiting;
    closeWriter(QStringLiteral("closing the WAV writer during cancel failed (ignored): "));
    finish();
  } else {
    // Deleting earlier would pull the file from under a stop that is still writing, merging or
    // counting it.
    co_await stopDone_.wait();
    auto cancellingSystem = cancelSystemAudio();
    co_await cancellingSystem;
  }
  // path_ is read only now because a completed stop may have moved it to the backend's reported
  // file or to the merged one.
  if (QFileInfo::exists(path_)) {
    QFile file(path_);
    if (!file.remove())
      log().info(QStringLiteral("could not delete ") + path_ + QStringLiteral(": ") +
                 file.errorString());
  }
}

// Does nothing without a writer or with one already closed, so the teardown paths can each call
// it. A failure is logged under the caller's message and not thrown.
void RecordCaptureSession::closeWriter(const QString& failureMessage) {
  if (!writer_ || writer_->isClosed())
    return;
  try {
    writer_->close();
  } catch (const std::exception& error) {
    log().info(failureMessage + textOf(error));
  }
}

// The common end of a session: disconnects the backend, closes the writer, announces the end and
// hands the backend off for disposal. Later calls return at once.
void RecordCaptureSession::finish() {
  if (finished_)
    return;
  // Set before anything is emitted, so a listener that calls back into the session finds it
  // finished.
  finished_ = true;
  if (deviceLost_)
    log().warning(QStringLiteral("capture session ended after a device event"));
  for (const QMetaObject::Connection& c : std::exchange(pcmConnections_, {}))
    disconnect(c);
  closeWriter(QStringLiteral("closing WAV during teardown failed: "));
  for (const QMetaObject::Connection& c : std::exchange(recorderConnections_, {}))
    disconnect(c);
  streamEndTimer_.stop();
  // Copied before the signal and the callback run, so the last line can wake a waiting stop
  // without reading a member.
  const AsyncLatch streamEnd = streamEndWait_;
  emit pcmEnded();
  if (backend_) {
    backend_->setAmplitudePolling(false);
    // Moving the pointer out leaves backend_ null, so the destructor does not dispose the backend
    // a second time.
    detach(disposeBackend(std::move(backend_)), log(), QStringLiteral("recorder disposal"));
  }
  if (onFinished_)
    std::exchange(onFinished_, {})(this);
  // Last: a stop waiting for the stream's end resumes at once, and its caller may drop this
  // session.
  streamEnd.set();
}

}  // namespace orvane
