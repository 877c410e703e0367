/*
 * Produces real WAV files for a meeting recording without a microphone.
 * FakeMeetingCapture::start() writes the microphone track, builds a session and has it start the
 * system-audio recorder; the session keeps time from the capture's clock and, at stop, merges the
 * tracks and counts the frames of the result. Sessions read the clock, outcomes and samples
 * through a reference to the capture, so the capture must outlive them. Once stop() or cancel()
 * sets finished_, pausing and resuming do nothing.
 */
#include "tests/support/fake_meeting_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/pcm16_wav_file.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/util/instant.h"
#include "core/src/util/wav_file_writer.h"

namespace orvane::test {

void writeMonoWav(const QString& path, const std::vector<int16_t>& samples) {
  WavFileWriter writer = WavFileWriter::create(path);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(samples.size() * 2));
  for (const int16_t sample : samples) {
    // The unsigned value lets the mask and shift work on the bit pattern, low byte first as WAV
    // needs: -2 is 0xFFFE and gives the bytes FE FF.
    const auto value = static_cast<uint16_t>(sample);
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
  }
  writer.write(bytes);
  writer.close();
}

FakeMeetingCapture::FakeMeetingCapture(const Clock& clock, QString temporaryFolder,
                                       SystemAudioRecorder* systemAudio)
    : clock_(clock), temporaryFolder_(std::move(temporaryFolder)), systemAudio_(systemAudio) {}

bool FakeMeetingCapture::isActive() const {
  // starting_ covers the time before last_ is set, so a second start() during the waits is
  // refused. A session counts as finished as soon as stop() begins its waits, before the files are
  // merged.
  return starting_ || (last_ && !last_->isFinished());
}

QCoro::Task<std::shared_ptr<AudioCaptureSession>> FakeMeetingCapture::start(AudioFileFormat,
                                                                            RecordingMode mode,
                                                                            QString path, bool) {
  // Noted before the check, so refused starts are listed too.
  requestedPaths.append(path);
  if (isActive())
    throw AudioCaptureException::alreadyActive();
  starting_ = true;
  // A shared_ptr runs its deleter even for a null pointer, so starting_ is cleared on each way
  // out, a throw included. Without this, one failed start would keep isActive() true.
  const std::shared_ptr<void> doneStarting(nullptr, [this](void*) { starting_ = false; });
  co_await startOutcome.pass();
  const QFileInfo requested(path);
  // completeBaseName() drops the last suffix only: "talk.a.m4a" becomes "talk.a.wav" in the same
  // folder.
  const QString micPath =
      requested.dir().filePath(requested.completeBaseName() + QStringLiteral(".wav"));
  writeMonoWav(micPath, micSamples);
  auto session =
      std::make_shared<FakeMeetingCaptureSession>(*this, micPath, mode, clock_.monotonic());
  co_await session->startSystemAudio();
  // Assigned last, so if the outcome or the system-audio start throws, lastSession() still gives
  // the earlier session.
  last_ = session;
  co_return std::shared_ptr<AudioCaptureSession>(session);
}

FakeMeetingCaptureSession::FakeMeetingCaptureSession(FakeMeetingCapture& capture, QString micPath,
                                                     RecordingMode mode,
                                                     std::chrono::microseconds startedAt)
    : capture_(capture), micPath_(std::move(micPath)), mode_(mode), startedAt_(startedAt) {}

QCoro::Task<void> FakeMeetingCaptureSession::startSystemAudio() {
  SystemAudioRecorder* recorder = capture_.systemAudio_;
  if (!recorder || !recorder->isAvailable() || !capture_.systemAudioAllowed)
    co_return;
  // The name carries the clock's time in milliseconds (microseconds / 1000), so the clock has to
  // advance between recordings for their names to differ.
  const QString path =
      QDir(capture_.temporaryFolder_)
          .filePath(QStringLiteral("orvane-system-audio-") +
                    QString::number(microsSinceEpoch(capture_.clock_.now()) / 1000) +
                    QStringLiteral(".wav"));
  co_await recorder->start(path);
  // Set once the recorder has started, so after a start that throws the session doesn't try to
  // stop or cancel it.
  systemAudioActive_ = true;
}

std::chrono::microseconds FakeMeetingCaptureSession::elapsed() const {
  const std::chrono::microseconds now = capture_.clock_.monotonic();
  // An open pause counts up to now. Started at 0 s, with one closed pause of 2 s and another open
  // since 8 s, a call at 10 s gives 10 - 0 - (2 + 2) = 6 s, and it stays at 6 s until resume().
  const std::chrono::microseconds paused =
      pausedTotal_ + (pausedAt_ ? now - *pausedAt_ : std::chrono::microseconds(0));
  return std::max(now - startedAt_ - paused, std::chrono::microseconds(0));
}

QCoro::Task<void> FakeMeetingCaptureSession::pause() {
  if (finished_ || pausedAt_)
    co_return;
  pausedAt_ = capture_.clock_.monotonic();
  if (systemAudioActive_)
    co_await capture_.systemAudio_->pause();
  emit levelChanged(0);
}

QCoro::Task<void> FakeMeetingCaptureSession::resume() {
  if (finished_ || !pausedAt_)
    co_return;
  // Adds the closed pause to the total and clears pausedAt_ in one step, so elapsed() doesn't
  // count it twice.
  pausedTotal_ += capture_.clock_.monotonic() - *std::exchange(pausedAt_, std::nullopt);
  if (systemAudioActive_)
    co_await capture_.systemAudio_->resume();
}

QCoro::Task<AudioCaptureStopResult> FakeMeetingCaptureSession::stop() {
  if (finished_)
    throw AudioCaptureException::sessionFinished();
  // Measured before the waits, so time spent stopping and mixing isn't included.
  const std::chrono::microseconds duration = elapsed();
  finished_ = true;
  std::exception_ptr failure;
  try {
    co_await capture_.stopOutcome.pass();
  } catch (...) {
    // C++ doesn't allow co_await inside a catch handler, so the exception is kept and rethrown
    // once the recorder has been cancelled.
    failure = std::current_exception();
  }
  if (failure) {
    if (std::exchange(systemAudioActive_, false))
      co_await capture_.systemAudio_->cancel();
    std::rethrow_exception(failure);
  }
  const QString output = co_await mergeSystemAudio();
  const qint64 frames = Pcm16WavFile(output).sampleCount();
  co_return AudioCaptureStopResult{output, duration, AudioFileFormat::wavPcm16Mono16k, frames};
}

QCoro::Task<QString> FakeMeetingCaptureSession::mergeSystemAudio() {
  // Reading the flag also clears it, so the recorder is stopped at most once. It is true only if
  // startSystemAudio() found a recorder, so the pointer below isn't null.
  if (!std::exchange(systemAudioActive_, false))
    co_return QString(micPath_);
  const std::optional<SystemAudioRecording> system = co_await capture_.systemAudio_->stop();
  if (!system || capture_.systemSamples.empty())
    co_return QString(micPath_);
  // Puts the test's samples at the path the recorder reported, before the mixer reads them.
  writeMonoWav(system->filePath, capture_.systemSamples);
  const QString merged =
      AudioRecordingFiles::pathFor(QFileInfo(micPath_).path(), AudioFileFormat::wavPcm16Mono16k,
                                   mode_, capture_.clock_.now(), true);
  co_await mixWavFiles(merged, micPath_, system->filePath);
  // The tracks are deleted after the mix, so both stay on disk if mixWavFiles() throws.
  QFile::remove(micPath_);
  QFile::remove(system->filePath);
  co_return merged;
}

QCoro::Task<void> FakeMeetingCaptureSession::cancel() {
  if (finished_)
    co_return;
  // Set before the recorder is awaited, so a second cancel() returns at once and a stop() in the
  // meantime throws.
  finished_ = true;
  cancelled_ = true;
  if (std::exchange(systemAudioActive_, false))
    co_await capture_.systemAudio_->cancel();
  QFile::remove(micPath_);
}

}  // namespace orvane::test
