#pragma once

#include <QStringList>
#include <memory>
#include <optional>

#include "bridge/src/audio/recorder_backend.h"
#include "core/src/util/wav_file_writer.h"

namespace orvane::test {

// A recorder that records its calls and reports states as the plug-in does: "record" when it
// starts or resumes, "pause" when paused, "stop" and the end of the PCM stream when stopped or
// cancelled. A file recording is a WAV of `fileFrames` frames written at start.
class FakeRecorderBackend final : public RecorderBackend {
 public:
  QCoro::Task<void> startFile(RecorderConfig config, QString path) override {
    *journal << QStringLiteral("startFile ") + path;
    configs.push_back(config);
    if (startFailure)
      throw RecorderException(*startFailure);
    WavFileWriter writer = WavFileWriter::create(path);
    writer.write(QByteArray(fileFrames * 2, '\x01'));
    writer.close();
    filePath = path;
    emit stateChanged(RecorderState::record);
    co_return;
  }
  QCoro::Task<void> startStream(RecorderConfig config) override {
    *journal << QStringLiteral("startStream");
    configs.push_back(config);
    if (startFailure)
      throw RecorderException(*startFailure);
    streaming = true;
    emit stateChanged(RecorderState::record);
    co_return;
  }
  QCoro::Task<void> pause() override {
    *journal << QStringLiteral("pause");
    if (pauseFailure)
      throw RecorderException(*pauseFailure);
    emit stateChanged(RecorderState::pause);
    co_return;
  }
  QCoro::Task<void> resume() override {
    *journal << QStringLiteral("resume");
    emit stateChanged(RecorderState::record);
    co_return;
  }
  QCoro::Task<std::optional<QString>> stop() override {
    *journal << QStringLiteral("stop");
    if (stopFailure)
      throw RecorderException(*stopFailure);
    end();
    co_return filePath;
  }
  QCoro::Task<void> cancel() override {
    *journal << QStringLiteral("cancel");
    end();
    co_return;
  }
  QCoro::Task<void> dispose() override {
    *journal << QStringLiteral("dispose");
    co_return;
  }
  void setAmplitudePolling(bool on) override { polling = on; }

  void end() {
    emit stateChanged(RecorderState::stop);
    if (std::exchange(streaming, false))
      emit pcmEnded();
  }

  // Outlives the backend, which the session disposes and deletes when it finishes.
  std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
  std::vector<RecorderConfig> configs;
  std::optional<QString> startFailure;
  std::optional<QString> pauseFailure;
  std::optional<QString> stopFailure;
  std::optional<QString> filePath;
  int fileFrames = 1600;
  bool streaming = false;
  bool polling = false;
};

}  // namespace orvane::test
