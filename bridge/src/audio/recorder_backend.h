#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// What the recorder writes: 16-bit PCM chunks as a stream, or a WAV file of its own.
enum class RecorderEncoder { pcm16bits, wav };

// A recorder's configuration. The capture always asks for 16 kHz mono without any processing.
struct RecorderConfig {
  RecorderEncoder encoder = RecorderEncoder::pcm16bits;
  int sampleRate = 16000;
  int channels = 1;
  int bitRate = 128000;
  bool autoGain = false;
  bool echoCancel = false;
  bool noiseSuppress = false;

  bool operator==(const RecorderConfig&) const = default;
};

// The states a recorder reports.
enum class RecorderState { pause, record, stop };

// A recorder operation failed; the text is the recorder's own.
class RecorderException : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
  QString toString() const override { return message(); }
};

// The capture's view of one audio recorder. Chunks, states and amplitudes arrive as signals
// on the main thread. Operations fail with RecorderException.
class RecorderBackend : public QObject {
  Q_OBJECT

 public:
  // The recorder polls its amplitude this often once asked to.
  static constexpr std::chrono::milliseconds kAmplitudeInterval{66};

  using QObject::QObject;

  // The recorder writes the file at `path` itself.
  virtual QCoro::Task<void> startFile(RecorderConfig config, QString path) = 0;
  // The recorder sends its PCM as pcmChunk, then pcmEnded (or pcmError).
  virtual QCoro::Task<void> startStream(RecorderConfig config) = 0;
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> resume() = 0;
  // The written file's path; none for a stream.
  virtual QCoro::Task<std::optional<QString>> stop() = 0;
  virtual QCoro::Task<void> cancel() = 0;
  virtual QCoro::Task<void> dispose() = 0;
  // Starts or stops the amplitude readings (every kAmplitudeInterval).
  virtual void setAmplitudePolling(bool on) = 0;

 signals:
  void pcmChunk(const QByteArray& chunk);
  void pcmError(const QString& error);
  void pcmEnded();
  void stateChanged(orvane::RecorderState state);
  void stateError(const QString& error);
  // The recording goes on from another microphone, named as the sound settings name it.
  void sourceChanged(const QString& description);
  // Writing the recording's file failed (`errorNumber` the system's); the recording stopped.
  void writeFailed(int errorNumber, const QString& error);
  // Current level in dBFS.
  void amplitude(double dbfs);
  void amplitudeError(const QString& error);
};

}  // namespace orvane
