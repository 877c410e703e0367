/*
 * Picks the file to upload for a meeting, transcoding the recording to FLAC when needed. A
 * transcoding failure does not reach the caller as an error: it is logged, reported through the
 * callback, and answered with the recording itself.
 */
#include "core/src/meeting/meeting_upload_preparation.h"

#include "core/src/audio/audio_transcoder.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.meeting"));
const QString kTranscodeFailed = QStringLiteral("audio_transcode_failed");

}  // namespace

QCoro::Task<MeetingAudioDeclaration> prepareMeetingUpload(std::optional<AudioFileFormat> format,
                                                          QString path,
                                                          NativeAudioTranscoder* native,
                                                          MeetingUploadDegrade degrade,
                                                          const AppPaths& paths, QString request) {
  // An unknown format (no value) does not match here, so such a file is transcoded as well, but
  // without the own encoder as a fallback.
  if (format == AudioFileFormat::flacMono16k)
    co_return MeetingAudioDeclaration::original(path);
  std::exception_ptr failure;
  try {
    const bool ownEncoderFallback = format.has_value();
    const TranscodedAudio flac = co_await AudioTranscoder::transcodeForMeetingUpload(
        path, paths, ownEncoderFallback, native);
    co_return MeetingAudioDeclaration::flac(flac.path);
  } catch (const std::exception&) {
    // Only std::exception is held for the fallback below; anything else thrown leaves the task.
    failure = std::current_exception();
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    kLog.warning(
        MeetingAudioDeclaration::fallbackLogLine(QString::fromUtf8(error.what()), request));
    // The callback may be empty. The error is passed by reference and should not be kept past the
    // call; an exception from the callback would end the task without a declaration.
    if (degrade)
      degrade(kTranscodeFailed, error);
  }
  co_return MeetingAudioDeclaration::original(path);
}

}  // namespace orvane
