#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QtGlobal>

#include "core/src/crypto/content_stream_params.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// A recording made ready for upload: an encrypted 16 kHz mono FLAC file and what it holds.
struct PreparedContentAudio {
  QString encryptedPath;  // the file to upload
  QString flacPath;       // the intermediate FLAC file
  qint64 durationMs = 0;
  QString codec = QStringLiteral("flac");
  qint64 sampleRate = 16000;
  qint64 channels = 1;
  qint64 sourceSampleRate = 0;
  QString contentType = QStringLiteral("audio/flac");

  bool operator==(const PreparedContentAudio&) const = default;
};

// Turns a record's recording into an encrypted FLAC file for the upload queue.
class ContentAudioPreparer {
 public:
  virtual ~ContentAudioPreparer() = default;

  // Transcoding failures come out as AudioTranscodeException, unchanged.
  virtual QCoro::Task<PreparedContentAudio> prepare(CancellationToken token, QByteArray key,
                                                    ContentStreamParams params,
                                                    QString recordingPath) = 0;
  // Deletes both files; never fails.
  virtual void cleanUp(const PreparedContentAudio& prepared) = 0;
};

}  // namespace orvane
