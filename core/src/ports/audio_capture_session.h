#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>

#include "core/src/ports/audio_capture_stop_result.h"
#include "core/src/ports/audio_device_event.h"

namespace orvane {

// One running microphone capture. Failures are AudioCaptureException.
class AudioCaptureSession : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Monotonic time (Clock::monotonic) of the start.
  virtual std::chrono::microseconds startedAt() const = 0;
  // Recorded time excluding pauses; never negative.
  virtual std::chrono::microseconds elapsed() const = 0;
  virtual bool isPaused() const = 0;

  // No effect when already in that state or finished.
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> resume() = 0;
  // A second stop, or a stop after the session finished, fails with
  // AudioCaptureException::sessionFinished().
  virtual QCoro::Task<AudioCaptureStopResult> stop() = 0;
  // Stops, discards and deletes the output.
  virtual QCoro::Task<void> cancel() = 0;

 signals:
  // Input level, 0 to 1.
  void levelChanged(double level);
  // 16 kHz mono 16-bit little-endian PCM, only for sessions started with PCM streaming.
  void pcmChunk(const QByteArray& chunk);
  // The PCM stream failed; `error` is the failure's text form.
  void pcmFailed(const QString& error);
  // The PCM stream ended (the capture stopped or was cancelled).
  void pcmEnded();
  void deviceEvent(const orvane::AudioDeviceEvent& event);
};

}  // namespace orvane
