#pragma once

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QMetaObject>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

#include "core/src/ports/audio_capture_session.h"
#include "core/src/util/async_latch.h"

namespace orvane {

// The PCM chunks of a streaming capture session as a single-listener stream: chunks that
// arrive before the listener asks are buffered; the stream ends with the session's PCM and
// fails (SpeechRecognitionException) when the session reports a PCM failure.
class PcmChunkStream {
 public:
  explicit PcmChunkStream(AudioCaptureSession& session);
  ~PcmChunkStream();
  PcmChunkStream(const PcmChunkStream&) = delete;
  PcmChunkStream& operator=(const PcmChunkStream&) = delete;

  // Call once.
  QCoro::AsyncGenerator<QByteArray> chunks();

 private:
  struct State {
    std::deque<QByteArray> chunks;
    bool ended = false;
    std::optional<QString> error;
    AsyncLatch wake;
  };
  static QCoro::AsyncGenerator<QByteArray> read(std::shared_ptr<State> state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  QMetaObject::Connection chunk_, ended_, failed_;
};

}  // namespace orvane
