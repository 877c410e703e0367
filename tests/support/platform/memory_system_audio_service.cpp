/*
 * Plays a system-audio session as a state machine over idle, recording and paused, with no sound
 * captured. start() hands the outcome of startNow() to its callback before it returns. pause(),
 * resume() and stop() return an error while idle, whereas cancel() goes to idle from any state.
 * Calls are logged before any check, so refused ones show too.
 */
#include "tests/support/platform/memory_system_audio_service.h"

namespace orvane::platform {

namespace {

OrvaneChannelError captureFailure(const QString& message) {
  return {QString(channel_code::audioCaptureFailed), message};
}

OrvaneChannelError notRunning() {
  return captureFailure(QStringLiteral("no system-audio session is running"));
}

}  // namespace

void MemorySystemAudioService::start(const QString& file, StartDone done) {
  done(startNow(file));
}

Outcome<engine::EncodableMap> MemorySystemAudioService::startNow(const QString& file) {
  calls << QStringLiteral("start:") + file;
  // The argument is checked before availability and state, so a wrong path gives invalidArgument
  // even while a session runs. The suffix is case-sensitive: "a.WAV" is refused.
  if (!file.endsWith(u".wav"))
    return OrvaneChannelError(QString(channel_code::invalidArgument),
                              QStringLiteral("path must be a non-empty .wav path"));
  if (!available)
    return captureFailure(QStringLiteral("system audio capture is not available"));
  // A paused session also counts as running; stop() or cancel() must come before the next start.
  if (state != State::idle)
    return captureFailure(QStringLiteral("a system-audio session is already running"));
  path = file;
  state = State::recording;
  return engine::EncodableMap{{QStringLiteral("sampleRate"), 16000},
                              {QStringLiteral("channels"), 1}};
}

Outcome<engine::EncodableMap> MemorySystemAudioService::pause() {
  calls << QStringLiteral("pause");
  if (state == State::idle)
    return notRunning();
  // Only idle is refused, so pausing a paused session succeeds again, as does resuming a recording
  // one.
  state = State::paused;
  return engine::EncodableMap{};
}

Outcome<engine::EncodableMap> MemorySystemAudioService::resume() {
  calls << QStringLiteral("resume");
  if (state == State::idle)
    return notRunning();
  state = State::recording;
  return engine::EncodableMap{};
}

Outcome<engine::EncodableMap> MemorySystemAudioService::stop() {
  calls << QStringLiteral("stop");
  if (state == State::idle)
    return notRunning();
  state = State::idle;
  // The path is the one startNow() stored; the rate and channel count repeat what it answered.
  return engine::EncodableMap{{QStringLiteral("filePath"), path},
                              {QStringLiteral("frameCount"), 0},
                              {QStringLiteral("sampleRate"), 16000},
                              {QStringLiteral("channels"), 1},
                              {QStringLiteral("sawSignal"), false}};
}

void MemorySystemAudioService::cancel() {
  calls << QStringLiteral("cancel");
  state = State::idle;
}

}  // namespace orvane::platform
