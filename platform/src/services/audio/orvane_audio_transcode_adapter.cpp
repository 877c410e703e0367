#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"

#include <QDir>
#include <QFileInfo>

#include "platform/src/services/audio/flac_transcode.h"

namespace orvane::platform {

namespace {

OrvaneChannelError invalid(const QString& message) {
  return {QString(channel_code::invalidArgument), message};
}

QString standardizedFolder(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

OrvaneAudioTranscodeAdapter::OrvaneAudioTranscodeAdapter() : worker_([this] { run(); }) {}

OrvaneAudioTranscodeAdapter::~OrvaneAudioTranscodeAdapter() {
  std::deque<std::function<void()>> refusals;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    refusals.swap(refusals_);
  }
  wake_.notify_all();
  worker_.join();
  for (auto& refuse : refusals)
    refuse();
}

void OrvaneAudioTranscodeAdapter::transcodeToFlac(
    const QString& sourcePath, const QString& targetDirectory,
    std::function<void(Outcome<engine::EncodableMap>)> done) {
  if (sourcePath.isEmpty() || !QFileInfo::exists(sourcePath)) {
    done(invalid(QStringLiteral("source file does not exist: ") + sourcePath));
    return;
  }
  if (targetDirectory.isEmpty()) {
    done(invalid(QStringLiteral("targetDirectory is required")));
    return;
  }
  if (standardizedFolder(targetDirectory) == standardizedFolder(QFileInfo(sourcePath).path())) {
    done(invalid(QStringLiteral("targetDirectory must differ from the source directory: ") +
                 targetDirectory));
    return;
  }
  auto shared =
      std::make_shared<std::function<void(Outcome<engine::EncodableMap>)>>(std::move(done));
  std::lock_guard lock(mutex_);
  jobs_.push_back([shared, sourcePath, targetDirectory] {
    const auto outcome = transcodeToFlacFile(sourcePath, targetDirectory);
    if (const auto* audio = std::get_if<TranscodedAudio>(&outcome))
      (*shared)(transcodedAudioWire(*audio));
    else
      (*shared)(transcodeChannelError(std::get<AudioTranscodeError>(outcome)));
  });
  refusals_.push_back([shared] {
    (*shared)(OrvaneChannelError(QString(channel_code::ioFailed),
                                 QStringLiteral("the transcoder shut down before this transcode")));
  });
  wake_.notify_one();
}

void OrvaneAudioTranscodeAdapter::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_)
        return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      refusals_.pop_front();
    }
    job();
  }
}

}  // namespace orvane::platform
