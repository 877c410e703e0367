#include "platform/src/services/audio/orvane_system_audio_adapter.h"

#include "platform/src/services/permissions/system_audio_opt_in.h"

namespace orvane::platform {

namespace {

Outcome<engine::EncodableMap> emptyOr(const std::optional<OrvaneChannelError>& failure) {
  if (failure)
    return *failure;
  return engine::EncodableMap{};
}

}  // namespace

OrvaneSystemAudioAdapter::OrvaneSystemAudioAdapter(const NativePreferences& preferences,
                                                   SystemAudioCapture::WriterFactory writers)
    : preferences_(preferences), capture_(std::move(writers)) {}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::start(const QString& path) {
  if (path.isEmpty() || !path.endsWith(QLatin1String(".wav"), Qt::CaseSensitive))
    return OrvaneChannelError(QString(channel_code::invalidArgument),
                              QStringLiteral("path must be a non-empty .wav path"));
  // Without the user's yes the monitor is never opened.
  if (readSystemAudioOptIn(preferences_) != SystemAudioOptIn::given)
    return OrvaneChannelError(QString(channel_code::audioCaptureFailed),
                              QStringLiteral("system audio capture is not allowed"));
  if (auto failure = capture_.start(path))
    return *failure;
  return engine::EncodableMap{{QStringLiteral("sampleRate"), 16000},
                              {QStringLiteral("channels"), 1}};
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::pause() {
  return emptyOr(capture_.pause());
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::resume() {
  return emptyOr(capture_.resume());
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::stop() {
  auto stopped = capture_.stop();
  if (auto* failure = std::get_if<OrvaneChannelError>(&stopped))
    return *failure;
  const auto& result = std::get<SystemAudioCaptureResult>(stopped);
  return engine::EncodableMap{{QStringLiteral("filePath"), result.filePath},
                              {QStringLiteral("frameCount"), std::int64_t{result.frameCount}},
                              {QStringLiteral("sampleRate"), result.sampleRate},
                              {QStringLiteral("channels"), result.channels},
                              {QStringLiteral("sawSignal"), result.sawSignal}};
}

void OrvaneSystemAudioAdapter::cancel() {
  capture_.cancel();
}

}  // namespace orvane::platform
