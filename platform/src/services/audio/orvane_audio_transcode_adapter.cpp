/*
 * Runs accepted FLAC transcodes one after another on a single worker thread; bad arguments are
 * answered at once on the calling thread. Each accepted request enters two queues in step, as a
 * closure that does the work and one that refuses it, and the worker pops both together. At
 * destruction the waiting work is dropped and its refusals are called instead, so one of the pair
 * answers each request.
 */
#include "platform/src/services/audio/orvane_audio_transcode_adapter.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace orvane::platform {

namespace {

OrvaneChannelError invalid(const QString& message) {
  return {QString(channel_code::invalidArgument), message};
}

// Works on the path's text, so the folder need not exist yet: "/rec/./out/" and "/rec/a/../out"
// both become "/rec/out".
QString standardizedFolder(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The answer of one transcode; nothing it throws escapes the worker.
Outcome<engine::EncodableMap> answerOf(const OrvaneAudioTranscodeAdapter::Transcoder& transcode,
                                       const QString& sourcePath, const QString& targetDirectory,
                                       std::stop_token stop) {
  const QString failed = QStringLiteral("the transcode failed: ");
  try {
    const auto outcome = transcode(sourcePath, targetDirectory, std::move(stop));
    if (const auto* audio = std::get_if<TranscodedAudio>(&outcome))
      return transcodedAudioWire(*audio);
    return transcodeChannelError(std::get<AudioTranscodeError>(outcome));
  } catch (const std::exception& error) {
    return OrvaneChannelError(QString(channel_code::ioFailed),
                              failed + QString::fromLocal8Bit(error.what()));
  } catch (...) {
    return OrvaneChannelError(QString(channel_code::ioFailed),
                              failed + QStringLiteral("unknown error"));
  }
}

}  // namespace

// The thread starts inside the initialiser list and uses the mutex, the queues and `stopping_`, so
// `worker_` must stay the last member declared.
OrvaneAudioTranscodeAdapter::OrvaneAudioTranscodeAdapter(Transcoder transcode)
    : transcode_(transcode ? std::move(transcode) : Transcoder(&transcodeToFlacFile)),
      worker_([this] { run(); }) {}

OrvaneAudioTranscodeAdapter::~OrvaneAudioTranscodeAdapter() {
  stop_.request_stop();
  std::deque<std::function<void()>> refusals;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    refusals.swap(refusals_);
  }
  wake_.notify_all();
  worker_.join();
  // Called after the join, so the transcode under way has been answered before these, and without
  // the mutex held.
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
  // The output takes the source's base name, so transcoding /rec/a.flac into /rec would write over
  // its own source.
  if (standardizedFolder(targetDirectory) == standardizedFolder(QFileInfo(sourcePath).path())) {
    done(invalid(QStringLiteral("targetDirectory must differ from the source directory: ") +
                 targetDirectory));
    return;
  }
  auto shared =
      std::make_shared<std::function<void(Outcome<engine::EncodableMap>)>>(std::move(done));
  std::lock_guard lock(mutex_);
  jobs_.push_back([this, shared, sourcePath, targetDirectory] {
    (*shared)(answerOf(transcode_, sourcePath, targetDirectory, stop_.get_token()));
  });
  refusals_.push_back([shared] { (*shared)(transcoderShutDown()); });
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
    // Runs without the mutex, so requests can still be queued during a long transcode.
    job();
  }
}

}  // namespace orvane::platform
