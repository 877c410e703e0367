/*
 * Turns the session's signals into an asynchronous generator. The handlers store chunks, end or
 * error in a shared State and set its latch; read() drains the queue, looks at error and end, then
 * waits for the latch. Handlers and generator hold the State by shared_ptr, so a running generator
 * can outlive this object.
 */
#include "core/src/capture/pcm_chunk_stream.h"

#include "core/src/ports/speech_recognition_exception.h"

namespace orvane {

PcmChunkStream::PcmChunkStream(AudioCaptureSession& session) {
  const std::shared_ptr<State> state = state_;
  chunk_ = QObject::connect(&session, &AudioCaptureSession::pcmChunk, [state](const QByteArray& c) {
    state->chunks.push_back(c);
    state->wake.set();
  });
  ended_ = QObject::connect(&session, &AudioCaptureSession::pcmEnded, [state] {
    state->ended = true;
    state->wake.set();
  });
  failed_ =
      QObject::connect(&session, &AudioCaptureSession::pcmFailed, [state](const QString& error) {
        state->error = error;
        state->wake.set();
      });
}

PcmChunkStream::~PcmChunkStream() {
  QObject::disconnect(chunk_);
  QObject::disconnect(ended_);
  QObject::disconnect(failed_);
  // A listener still waiting sees the end.
  state_->ended = true;
  state_->wake.set();
}

QCoro::AsyncGenerator<QByteArray> PcmChunkStream::chunks() {
  return read(state_);
}

QCoro::AsyncGenerator<QByteArray> PcmChunkStream::read(std::shared_ptr<State> state) {
  while (true) {
    // Buffered chunks go first, so audio received before an end or a failure is still delivered.
    while (!state->chunks.empty()) {
      QByteArray chunk = std::move(state->chunks.front());
      state->chunks.pop_front();
      co_yield chunk;
    }
    if (state->error)
      throw SpeechRecognitionException(SpeechRecognitionFailure::unknown, *state->error);
    if (state->ended)
      co_return;
    // A latch that is already set would not wait, so a new one is installed. Nothing suspends
    // between the checks above and this line, so on a single thread no signal is lost in between.
    state->wake = AsyncLatch();
    const AsyncLatch wake = state->wake;
    co_await wake.wait();
  }
}

}  // namespace orvane
