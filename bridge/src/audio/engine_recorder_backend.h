#pragma once

#include <QTimer>
#include <memory>

#include "bridge/src/audio/recorder_backend.h"
#include "engine/src/binary_messenger.h"
#include "engine/src/encodable_value.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"

namespace orvane {

// A recorder of the engine's audio recorder plug-in (audio_recorder_wire.h): created on the
// plug-in with the first start, its states and PCM chunks received on its two event channels.
// A failed call becomes RecorderException with the plug-in's message.
class EngineRecorderBackend final : public RecorderBackend {
  Q_OBJECT

 public:
  explicit EngineRecorderBackend(engine::BinaryMessenger& messenger, QObject* parent = nullptr);
  ~EngineRecorderBackend() override;

  QCoro::Task<void> startFile(RecorderConfig config, QString path) override;
  QCoro::Task<void> startStream(RecorderConfig config) override;
  QCoro::Task<void> pause() override;
  QCoro::Task<void> resume() override;
  QCoro::Task<std::optional<QString>> stop() override;
  QCoro::Task<void> cancel() override;
  QCoro::Task<void> dispose() override;
  void setAmplitudePolling(bool on) override;

 private:
  // Creates the plug-in's recorder and listens to its channels, once.
  QCoro::Task<void> ensureCreated(bool listenToRecords);
  QCoro::Task<engine::EncodableValue> call(QString method, engine::EncodableMap arguments = {});
  QCoro::Task<void> pollAmplitude();
  void onStateEvent(const engine::EncodableValue& event);
  void onRecordEvent(const engine::EncodableValue& event);

  engine::BinaryMessenger& messenger_;
  engine::MethodChannel channel_;
  std::optional<qint64> id_;
  std::unique_ptr<engine::EventChannel> states_;
  std::unique_ptr<engine::EventChannel> records_;
  QTimer amplitudeTimer_;
  bool polling_ = false;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
