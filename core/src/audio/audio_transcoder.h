#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/audio/transcoded_audio.h"

namespace orvane {

class AppPaths;
class NativeAudioTranscoder;

// Makes the 16 kHz mono FLAC file that recordings are uploaded as, in a temporary folder, by
// a ladder of two rungs: the platform's native transcoder when there is one, then the own
// converter and encoder on a worker thread. A FLAC source is checked and copied instead of
// encoded again; every file the own rung writes is read back and verified. Failures are
// AudioTranscodeException; the ports passed in must outlive the returned task.
struct AudioTranscoder {
  // Into the collection temporary folder; the own rung is allowed.
  static QCoro::Task<TranscodedAudio> transcodeForCollection(QString source, const AppPaths& paths,
                                                             NativeAudioTranscoder* native);
  // Into the meeting-upload temporary folder; the own rung only with `ownEncoderFallback`.
  static QCoro::Task<TranscodedAudio> transcodeForMeetingUpload(QString source,
                                                                const AppPaths& paths,
                                                                bool ownEncoderFallback,
                                                                NativeAudioTranscoder* native);

  static QCoro::Task<TranscodedAudio> transcodeViaLadder(QString source, QString targetDirectory,
                                                         NativeAudioTranscoder* native,
                                                         bool ownEncoderFallback = true);
  // The own rung on a worker thread.
  static QCoro::Task<TranscodedAudio> transcodeOffMainThread(QString source,
                                                             QString targetDirectory);
  // The own rung on the calling thread. The source is streamed from disk, so a recording of
  // any length is encoded with bounded memory.
  static TranscodedAudio transcodeSync(const QString& source, const QString& targetDirectory);

  // "<target>/<source base name without its extension>.flac"
  static QString outputPathFor(const QString& source, const QString& targetDirectory);
};

}  // namespace orvane
