#include "platform/src/services/audio/system_audio_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <vector>

#include "core/src/util/logger.h"

namespace orvane::platform {

namespace {

constexpr std::uint32_t kSampleRate = 16000;
constexpr auto kDrainInterval = std::chrono::milliseconds(200);
// The queue holds about one drain's worth; a drain thread stalled this long (a hung disk) ends
// the session's file as failed rather than letting the queue grow without bound.
constexpr std::size_t kMaxPendingSamples = kSampleRate * 60;
// A monitor whose sink plays nothing may deliver nothing at all (PulseAudio's null sink does, and
// a suspended sink would). After this long without data the drain writes silence up to the
// clock, so that the file keeps the meeting's time line and later sounds stay in place.
constexpr auto kIdleGap = std::chrono::milliseconds(1000);
// The silence stops this far behind the clock: what the server still holds (one 100 ms
// fragment) arrives later and must not land beyond the time line.
constexpr auto kDeliveryAllowance = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.system-audio"));
  return logger;
}

OrvaneChannelError captureFailed(const QString& message, std::optional<qint64> code = {}) {
  return {QString(channel_code::audioCaptureFailed), message, code};
}

OrvaneChannelError ioFailed(const QString& message) {
  return {QString(channel_code::ioFailed), message};
}

OrvaneChannelError notRunning() {
  return captureFailed(QStringLiteral("no system-audio session is running"));
}

}  // namespace

// One recording: the writer, the queue and its flags, the drain thread and the monitor
// stream. `stateLock_` guards the queue, the flags and the first failure; the file is written
// outside it, by one thread at a time (the drain thread, then the one that stops).
class CaptureSession {
 public:
  CaptureSession(QString path, std::unique_ptr<WavWriter> writer)
      : path_(std::move(path)), writer_(std::move(writer)) {}

  ~CaptureSession() {
    stopRecording();
    stopDrains();
  }

  const QString& path() const { return path_; }
  WavWriter& writer() { return *writer_; }

  void attach(std::unique_ptr<MonitorRecorder> recorder) { recorder_ = std::move(recorder); }

  // The sound server's thread: samples, or a hole (null) of that length.
  void receive(const void* bytes, std::size_t count) {
    std::lock_guard state(stateLock_);
    if (paused_ || count == 0)
      return;
    lastDataAt_ = Clock::now();
    // Data after a quiet stretch may be a late delivery of the time the added silence stood in
    // for: the silence not yet written gives way to it, as far as the count runs ahead of the
    // clock.
    if (addedSilence_ > 0) {
      const qint64 ahead = queued_ + static_cast<qint64>(count) - dueSamples(lastDataAt_, {});
      const auto give = static_cast<std::size_t>(
          std::clamp<qint64>(ahead, 0, static_cast<qint64>(addedSilence_)));
      const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(silenceAt_ + addedSilence_);
      pending_.erase(end - static_cast<std::ptrdiff_t>(give), end);
      addedSilence_ -= give;
      queued_ -= static_cast<qint64>(give);
    }
    if (pending_.size() + count > kMaxPendingSamples) {
      if (!failure_)
        failure_ =
            ioFailed(QStringLiteral("the system-audio queue overflowed: the file fell behind"));
      return;
    }
    queued_ += static_cast<qint64>(count);
    const std::size_t at = pending_.size();
    pending_.resize(at + count);
    if (bytes) {
      std::memcpy(pending_.data() + at, bytes, count * sizeof(std::int16_t));
      if (!sawSignal_) {
        for (std::size_t i = at; i < pending_.size(); ++i) {
          if (pending_[i] != 0) {
            sawSignal_ = true;
            break;
          }
        }
      }
    }
    largestPending_ = std::max(largestPending_, static_cast<qint64>(pending_.size()));
  }

  void setPaused(bool paused) {
    std::lock_guard state(stateLock_);
    if (paused == paused_)
      return;
    paused_ = paused;
    const Clock::time_point now = Clock::now();
    if (paused) {
      pausedSince_ = now;
    } else {
      pausedTotal_ += now - pausedSince_;
      lastDataAt_ = now;
    }
  }

  // The time line starts when the stream is ready.
  void markStarted() {
    std::lock_guard state(stateLock_);
    clockStart_ = lastDataAt_ = Clock::now();
  }

  void startDrains() {
    drainer_ = std::thread([this] {
      std::unique_lock wait(drainMutex_);
      for (;;) {
        if (drainWake_.wait_for(wait, kDrainInterval, [this] { return stopDraining_; }))
          return;
        wait.unlock();
        flushRemaining();
        wait.lock();
      }
    });
  }

  // Waits for a drain under way; no drain runs afterwards.
  void stopDrains() {
    if (!drainer_.joinable())
      return;
    {
      std::lock_guard wait(drainMutex_);
      stopDraining_ = true;
    }
    drainWake_.notify_all();
    drainer_.join();
  }

  // Ends the stream: once it returns no sample arrives.
  void stopRecording() { recorder_.reset(); }

  // Writes the queued samples. The first failure is kept for `stop`; after it the queue is
  // only emptied, because the file already lacks samples.
  // `last`: the stream has ended, so the silence owed is written now, not held back.
  void flushRemaining(bool last = false) {
    {
      std::lock_guard state(stateLock_);
      if (last)
        fillIdleStretch();
      draining_.swap(pending_);
      pending_.clear();
      addedSilence_ = 0;
      // Silence added now waits for the next drain, so that a late delivery can take its place.
      if (!last)
        fillIdleStretch();
      if (failure_) {
        draining_.clear();
        return;
      }
    }
    if (draining_.empty())
      return;
    const std::optional<AudioFileError> error = writer_->append(draining_);
    draining_.clear();
    if (error) {
      log().warning(QStringLiteral("a system-audio write failed"), error->message);
      std::lock_guard state(stateLock_);
      if (!failure_)
        failure_ = ioFailed(error->message);
    }
  }

  // The sound server's thread: the stream ended without being closed here. What follows would be
  // silence standing in for sound that was never heard, so the recording has failed.
  void lose(const QString& reason) {
    std::lock_guard state(stateLock_);
    if (!failure_)
      failure_ = captureFailed(reason);
  }

  std::optional<OrvaneChannelError> failure() const {
    std::lock_guard state(stateLock_);
    return failure_;
  }
  bool sawSignal() const {
    std::lock_guard state(stateLock_);
    return sawSignal_;
  }
  qint64 largestPending() const {
    std::lock_guard state(stateLock_);
    return largestPending_;
  }

  // Under the state lock: the samples the time line holds at `now`, less `lag`.
  qint64 dueSamples(Clock::time_point now, Clock::duration lag) const {
    const Clock::duration recorded = now - clockStart_ - pausedTotal_ - lag;
    return static_cast<qint64>(std::chrono::duration<double>(recorded).count() * kSampleRate);
  }

  // Under the state lock: silence up to the clock when the stream has been quiet for long.
  void fillIdleStretch() {
    const Clock::time_point now = Clock::now();
    if (paused_ || failure_ || now - lastDataAt_ < kIdleGap)
      return;
    const qint64 missing =
        std::min<qint64>(dueSamples(now, kDeliveryAllowance) - queued_,
                         kMaxPendingSamples - static_cast<qint64>(pending_.size()));
    if (missing <= 0)
      return;
    if (addedSilence_ == 0)
      silenceAt_ = pending_.size();
    pending_.resize(pending_.size() + static_cast<std::size_t>(missing), 0);
    addedSilence_ += static_cast<std::size_t>(missing);
    queued_ += missing;
    largestPending_ = std::max(largestPending_, static_cast<qint64>(pending_.size()));
  }

  // Stops everything and removes the file; errors are logged, every step runs.
  void discard() {
    stopRecording();
    stopDrains();
    if (auto error = writer_->close())
      log().warning(QStringLiteral("closing a discarded system-audio file failed"), error->message);
    if (QFileInfo::exists(path_) && !QFile::remove(path_))
      log().warning(QStringLiteral("removing a discarded system-audio file failed"), path_);
  }

 private:
  QString path_;
  std::unique_ptr<WavWriter> writer_;
  std::unique_ptr<MonitorRecorder> recorder_;

  mutable std::mutex stateLock_;
  std::vector<std::int16_t> pending_;
  bool paused_ = false;
  bool sawSignal_ = false;
  std::optional<OrvaneChannelError> failure_;
  qint64 largestPending_ = 0;
  Clock::time_point clockStart_ = Clock::now();
  Clock::time_point lastDataAt_ = clockStart_;
  Clock::time_point pausedSince_ = clockStart_;
  Clock::duration pausedTotal_{};
  qint64 queued_ = 0;  // samples queued since the start, silence included
  // The silence added for the latest quiet stretch, not yet written: where it lies in
  // `pending_` and how long it is.
  std::size_t silenceAt_ = 0;
  std::size_t addedSilence_ = 0;

  std::vector<std::int16_t> draining_;  // the drain's own buffer, kept between drains
  std::mutex drainMutex_;
  std::condition_variable drainWake_;
  bool stopDraining_ = false;
  std::thread drainer_;
};

SystemAudioCapture::SystemAudioCapture(MonitorRecorder::Opener recorders, WriterFactory writers)
    : recorders_(std::move(recorders)), writers_(std::move(writers)) {
  if (!writers_)
    writers_ = [](const QString& path) { return WavWriter::create(path, kSampleRate, 1); };
}

SystemAudioCapture::~SystemAudioCapture() {
  // A capture still running when the plug-in goes keeps what it recorded: completed, not removed.
  if (!isRunning())
    return;
  auto stopped = stop();
  if (auto* failure = std::get_if<OrvaneChannelError>(&stopped))
    log().warning(QStringLiteral("completing the system-audio file at shutdown failed"),
                  failure->message());
}

bool SystemAudioCapture::isRunning() const {
  std::lock_guard guard(lock_);
  return session_ != nullptr;
}

std::optional<OrvaneChannelError> SystemAudioCapture::start(const QString& path) {
  if (isRunning())
    return captureFailed(QStringLiteral("a system-audio session is already running"));
  const QString folder = QFileInfo(path).path();
  if (!QFileInfo(folder).isDir())
    return ioFailed(QStringLiteral("parent directory does not exist: ") + folder);

  // The writer replaces any file at the path; the stream may deliver before the session is
  // registered, into the session's own queue.
  auto made = writers_(path);
  if (auto* error = std::get_if<AudioFileError>(&made))
    return ioFailed(error->message);
  auto session =
      std::make_shared<CaptureSession>(path, std::move(std::get<std::unique_ptr<WavWriter>>(made)));
  auto opened = recorders_(
      [raw = session.get()](const void* bytes, std::size_t count) { raw->receive(bytes, count); },
      [raw = session.get()](const QString& reason) { raw->lose(reason); });
  if (auto* failed = std::get_if<MonitorRecorderFailure>(&opened)) {
    session->discard();
    return captureFailed(failed->message, failed->code);
  }
  session->attach(std::move(std::get<std::unique_ptr<MonitorRecorder>>(opened)));
  // Drains begin only once the stream is ready, so none can meet a writer that a failed start
  // closed.
  session->markStarted();
  session->startDrains();
  {
    std::lock_guard guard(lock_);
    if (!session_) {
      session_ = std::move(session);
      return std::nullopt;
    }
  }
  // Another start registered first: this one waits for its drain, then closes and removes.
  session->discard();
  return captureFailed(QStringLiteral("a system-audio session is already running"));
}

std::optional<OrvaneChannelError> SystemAudioCapture::pause() {
  return setPaused(true);
}

std::optional<OrvaneChannelError> SystemAudioCapture::resume() {
  return setPaused(false);
}

std::optional<OrvaneChannelError> SystemAudioCapture::setPaused(bool paused) {
  std::lock_guard guard(lock_);
  if (!session_)
    return notRunning();
  session_->setPaused(paused);
  return std::nullopt;
}

std::shared_ptr<CaptureSession> SystemAudioCapture::takeSession() {
  std::lock_guard guard(lock_);
  return std::exchange(session_, nullptr);
}

std::variant<SystemAudioCaptureResult, OrvaneChannelError> SystemAudioCapture::stop() {
  const std::shared_ptr<CaptureSession> session = takeSession();
  if (!session)
    return notRunning();
  session->stopRecording();
  session->stopDrains();
  session->flushRemaining(/*last=*/true);
  if (const std::optional<OrvaneChannelError> failure = session->failure()) {
    // The file lacks samples somewhere: every later sound would sit too early in the mix, or
    // the sound server went away and the rest is missing.
    if (auto error = session->writer().close())
      log().warning(QStringLiteral("closing a failed system-audio file failed"), error->message);
    return *failure;
  }
  SystemAudioCaptureResult result;
  result.filePath = session->path();
  result.frameCount = session->writer().frameCount();
  result.sawSignal = session->sawSignal();
  result.largestPendingSamples = session->largestPending();
  if (auto error = session->writer().close())
    return ioFailed(error->message);
  return result;
}

void SystemAudioCapture::cancel() {
  if (const std::shared_ptr<CaptureSession> session = takeSession())
    session->discard();
}

}  // namespace orvane::platform
