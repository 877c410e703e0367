#pragma once

#include "core/src/content/content_audio_preparer.h"
#include "core/src/crypto/content_crypto.h"

namespace orvane {

class AppPaths;
class NativeAudioTranscoder;

// Transcodes a recording through the transcoder ladder into the collection temporary folder
// and encrypts the FLAC file beside it ("<name>.enc"). The paths and the transcoder (may be
// absent) must outlive the preparer.
class CollectionContentAudioPreparer final : public ContentAudioPreparer {
 public:
  CollectionContentAudioPreparer(const AppPaths& paths, NativeAudioTranscoder* native,
                                 ContentCrypto crypto = ContentCrypto());

  // Encryption failures become ApiLocalizedException "errorEncryptedFile" (a cancel stays a
  // cancel) after both files are removed.
  QCoro::Task<PreparedContentAudio> prepare(CancellationToken token, QByteArray key,
                                            ContentStreamParams params,
                                            QString recordingPath) override;
  void cleanUp(const PreparedContentAudio& prepared) override;

 private:
  const AppPaths& paths_;
  NativeAudioTranscoder* native_;
  ContentCrypto crypto_;
};

// Deletes the file when it exists; a failure is only logged.
void deleteTempFileQuietly(const QString& path);

}  // namespace orvane
