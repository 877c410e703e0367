#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/src/channel/orvane_channel_error.h"
#include "platform/src/os/monitor_recorder.h"
#include "platform/src/services/audio/wav_writer.h"

namespace orvane::platform {

struct SystemAudioCaptureResult {
  QString filePath;
  qint64 frameCount = 0;
  int sampleRate = 16000;
  int channels = 1;
  bool sawSignal = false;
  // The most samples that waited between two drains (a measure, not on the wire).
  qint64 largestPendingSamples = 0;
};

class CaptureSession;

// Records what the computer plays, from the default sink's monitor, into a 16 kHz mono WAV
// file. At most one session runs. The sound server's thread appends to the session's queue under
// its state lock; a drain thread writes the queue through the WAV writer every 200 ms. Lock order:
// the capture's lock before a session's state lock, never the other way.
class SystemAudioCapture {
 public:
  using WriterFactory =
      std::function<std::variant<std::unique_ptr<WavWriter>, AudioFileError>(const QString& path)>;

  // Records through `recorders`, into writers made by `writers` (by default WavWriter::create at
  // 16 kHz mono).
  explicit SystemAudioCapture(MonitorRecorder::Opener recorders, WriterFactory writers = {});
  // Completes the file of a running session.
  ~SystemAudioCapture();
  SystemAudioCapture(const SystemAudioCapture&) = delete;
  SystemAudioCapture& operator=(const SystemAudioCapture&) = delete;

  // Blocks until the stream records or failed (the opener bounds the wait):
  // call it off the main thread.
  std::optional<OrvaneChannelError> start(const QString& path);
  std::optional<OrvaneChannelError> pause();
  std::optional<OrvaneChannelError> resume();
  // Completes the file. Fails with "io_failed" when any write of the session failed, and with
  // "audio_capture_failed" when the sound server went away during it, so that a file with lost
  // samples is never taken for the whole recording.
  std::variant<SystemAudioCaptureResult, OrvaneChannelError> stop();
  // Stops a running session and removes its file; nothing when idle.
  void cancel();
  bool isRunning() const;

 private:
  std::optional<OrvaneChannelError> setPaused(bool paused);
  std::shared_ptr<CaptureSession> takeSession();

  MonitorRecorder::Opener recorders_;
  WriterFactory writers_;
  mutable std::mutex lock_;
  std::shared_ptr<CaptureSession> session_;
};

}  // namespace orvane::platform
