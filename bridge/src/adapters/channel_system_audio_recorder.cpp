/*
 * Drives a system-audio recording through calls on the platform facade and turns the stop answer
 * into a recording value. Start, pause, resume and stop go through call(), which translates
 * channel failures into the port's own exception; cancel() goes to the facade directly and
 * swallows its failures. The adapter does not track whether a recording is running, so the order
 * of the calls is left to its users.
 */
#include "bridge/src/adapters/channel_system_audio_recorder.h"

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_gates.h"
#include "bridge/src/channel/wire_readers.h"
#include "core/src/ports/orvane_platform_exception.h"
#include "core/src/ports/system_audio_exception.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.audio.system"));
  return logger;
}

}  // namespace

bool ChannelSystemAudioRecorder::isSupportedBy(const PlatformCapabilities& capabilities) {
  return platform_gates::systemAudioRecorder(capabilities);
}

QCoro::Task<engine::EncodableMap> ChannelSystemAudioRecorder::call(
    QString method, std::optional<engine::EncodableMap> arguments) {
  // The await stands inside the try because a failure of the channel call surfaces there. Only
  // OrvanePlatformException is translated, its code choosing the failure and its text kept; other
  // exceptions pass through unchanged.
  try {
    auto invoking = platform_.invokeMap(std::move(method), std::move(arguments));
    engine::EncodableMap answer = co_await invoking;
    co_return answer;
  } catch (const OrvanePlatformException& error) {
    throw SystemAudioException(SystemAudioException::failureForChannelCode(error.code()),
                               error.toString());
  }
}

QCoro::Task<void> ChannelSystemAudioRecorder::start(QString path) {
  auto starting = call(QStringLiteral("systemAudioStart"),
                       engine::EncodableMap{{QStringLiteral("path"), std::move(path)}});
  co_await starting;
}

QCoro::Task<void> ChannelSystemAudioRecorder::pause() {
  auto pausing = call(QStringLiteral("systemAudioPause"));
  co_await pausing;
}

QCoro::Task<void> ChannelSystemAudioRecorder::resume() {
  auto resuming = call(QStringLiteral("systemAudioResume"));
  co_await resuming;
}

// The port allows an empty result, but this adapter either returns a recording or throws.
QCoro::Task<std::optional<SystemAudioRecording>> ChannelSystemAudioRecorder::stop() {
  auto stopping = call(QStringLiteral("systemAudioStop"));
  const engine::EncodableMap answer = co_await stopping;
  co_return readStopAnswer(answer);
}

SystemAudioRecording ChannelSystemAudioRecorder::readStopAnswer(
    const engine::EncodableMap& answer) {
  SystemAudioRecording recording;
  recording.filePath = wire::readString(answer, QStringLiteral("filePath"));
  // Checked before the other fields are read: without a path there is no file to hand on, whatever
  // counts the answer holds.
  if (recording.filePath.isEmpty())
    throw SystemAudioException(SystemAudioFailure::unknown,
                               QStringLiteral("systemAudioStop answered without a filePath"));
  recording.frameCount = wire::readInt(answer, QStringLiteral("frameCount"));
  recording.sampleRate = int(wire::readInt(answer, QStringLiteral("sampleRate")));
  recording.channels = int(wire::readInt(answer, QStringLiteral("channels")));
  recording.sawSignal = wire::readBool(answer, QStringLiteral("sawSignal"));
  return recording;
}

// Best effort: a caller abandoning a recording gets no std::exception from here, only a log line,
// so a completed cancel() does not prove that the native side cancelled.
QCoro::Task<void> ChannelSystemAudioRecorder::cancel() {
  try {
    auto cancelling = platform_.invokeVoid(QStringLiteral("systemAudioCancel"));
    co_await cancelling;
  } catch (const std::exception& error) {
    log().info(QStringLiteral("systemAudioCancel failed (ignored): ") +
               QString::fromUtf8(error.what()));
  }
}

}  // namespace orvane
