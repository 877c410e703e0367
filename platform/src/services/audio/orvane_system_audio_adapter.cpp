/*
 * Checks system-audio requests and passes them to one shared capture. A start is a coroutine: the
 * blocking connect runs on a pool thread, then the coroutine resumes where it was awaited and
 * reports the result. The two start flags have no lock, so the methods here must be called from
 * one thread.
 */
#include "platform/src/services/audio/orvane_system_audio_adapter.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include "core/src/util/detach.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"

namespace orvane::platform {

namespace {

Outcome<engine::EncodableMap> emptyOr(const std::optional<OrvaneChannelError>& failure) {
  if (failure)
    return *failure;
  return engine::EncodableMap{};
}

OrvaneChannelError captureFailed(const QString& message) {
  return {QString(channel_code::audioCaptureFailed), message};
}

}  // namespace

OrvaneSystemAudioAdapter::OrvaneSystemAudioAdapter(const NativePreferences& preferences,
                                                   MonitorRecorder::Opener recorders,
                                                   SystemAudioCapture::WriterFactory writers)
    : preferences_(preferences),
      capture_(std::make_shared<SystemAudioCapture>(std::move(recorders), std::move(writers))) {}

OrvaneSystemAudioAdapter::~OrvaneSystemAudioAdapter() {
  *alive_ = false;
}

void OrvaneSystemAudioAdapter::start(const QString& path, StartDone done) {
  if (path.isEmpty() || !path.endsWith(QLatin1String(".wav"), Qt::CaseSensitive)) {
    done(OrvaneChannelError(QString(channel_code::invalidArgument),
                            QStringLiteral("path must be a non-empty .wav path")));
    return;
  }
  // Without the user's yes the monitor is never opened.
  if (readSystemAudioOptIn(preferences_) != SystemAudioOptIn::given) {
    done(captureFailed(QStringLiteral("system audio capture is not allowed")));
    return;
  }
  // Covers only a start still connecting; a session already recording is refused by the capture's
  // own start.
  if (starting_) {
    done(captureFailed(QStringLiteral("a system-audio session is already running")));
    return;
  }
  starting_ = true;
  // Cleared here because a cancelled start that then failed leaves the flag set, and it would end
  // this new start.
  cancelWhileStarting_ = false;
  detach(startInBackground(path, std::move(done)), Logger(QStringLiteral("orvane.platform.audio")),
         QStringLiteral("system-audio start failed"));
}

QCoro::Task<void> OrvaneSystemAudioAdapter::startInBackground(QString path, StartDone done) {
  const std::weak_ptr<bool> alive = alive_;
  // The pool thread gets a bare pointer, so this copy in the coroutine frame keeps the capture
  // alive until the connect ends, even if the adapter goes first.
  const std::shared_ptr<SystemAudioCapture> capture = capture_;
  // Made before it is awaited: GCC 12 mishandles a lambda's temporary inside a co_await.
  QFuture<std::optional<OrvaneChannelError>> connecting =
      QtConcurrent::run(&SystemAudioCapture::start, capture.get(), path);
  const std::optional<OrvaneChannelError> failure = co_await connecting;
  if (alive.expired())
    co_return;
  // Cleared before `done` is called, so that `done` may itself begin another start.
  starting_ = false;
  // A cancel during the connect may have found no session to end, so the one registered since is
  // ended here.
  if (!failure && std::exchange(cancelWhileStarting_, false)) {
    capture->cancel();
    done(captureFailed(QStringLiteral("the system-audio start was cancelled")));
    co_return;
  }
  if (failure) {
    done(*failure);
    co_return;
  }
  done(
      engine::EncodableMap{{QStringLiteral("sampleRate"), 16000}, {QStringLiteral("channels"), 1}});
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::pause() {
  return emptyOr(capture_->pause());
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::resume() {
  return emptyOr(capture_->resume());
}

Outcome<engine::EncodableMap> OrvaneSystemAudioAdapter::stop() {
  auto stopped = capture_->stop();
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
  // The flag makes the start answer as cancelled; the call below ends a session already
  // registered, including one whose start has connected but whose coroutine has not yet resumed.
  if (starting_)
    cancelWhileStarting_ = true;
  capture_->cancel();
}

}  // namespace orvane::platform
