/*
 * Turns a recording into a FLAC file and an encrypted copy of it. prepare() transcodes, derives
 * the encrypted path from the FLAC path, then encrypts. If a step after transcoding fails, both
 * files are removed; on success both stay until cleanUp() is called with the result.
 */
#include "core/src/content/collection_content_audio_preparer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/api/api_localized_exception.h"
#include "core/src/audio/audio_transcoder.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.content"));

// completeBaseName() drops only the last suffix, so "a.b.flac" becomes "a.b.enc" in the same
// folder.
QString encryptedPathFor(const QString& flacPath) {
  const QFileInfo info(flacPath);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".enc"));
}

}  // namespace

void deleteTempFileQuietly(const QString& path) {
  if (path.isEmpty())
    return;
  QFile file(path);
  if (!file.exists())
    return;
  if (!file.remove()) {
    kLog.warning(QStringLiteral("could not delete temp file ") + path + QStringLiteral(": ") +
                 file.errorString());
  }
}

CollectionContentAudioPreparer::CollectionContentAudioPreparer(const AppPaths& paths,
                                                               NativeAudioTranscoder* native,
                                                               ContentCrypto crypto)
    : paths_(paths), native_(native), crypto_(std::move(crypto)) {}

QCoro::Task<PreparedContentAudio> CollectionContentAudioPreparer::prepare(
    CancellationToken token, QByteArray key, ContentStreamParams params, QString recordingPath) {
  token.throwIfCancelled();
  // Stands outside the try block, so a transcoding failure reaches the caller with its own type.
  const TranscodedAudio flac =
      co_await AudioTranscoder::transcodeForCollection(recordingPath, paths_, native_);

  PreparedContentAudio prepared;
  prepared.flacPath = flac.path;
  prepared.encryptedPath = encryptedPathFor(flac.path);
  prepared.durationMs = flac.durationMs;
  prepared.sourceSampleRate = flac.sourceSampleRate;

  std::exception_ptr failure;
  try {
    // A cancel during transcoding is noticed here, inside the try block, so that the finished FLAC
    // file is removed as well.
    token.throwIfCancelled();
    co_await crypto_.encryptFile(prepared.flacPath, prepared.encryptedPath, token, key, params);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The encrypted file may be partly written or not exist yet; deleteTempFileQuietly() accepts
    // both.
    deleteTempFileQuietly(prepared.encryptedPath);
    deleteTempFileQuietly(prepared.flacPath);
    try {
      // Rethrown to sort it by type. The cancel handler must stay ahead of the general one, or a
      // cancel could be reported as "errorEncryptedFile".
      std::rethrow_exception(failure);
    } catch (const OperationCancelledException&) {
      throw;
    } catch (const std::exception& error) {
      throw ApiLocalizedException(
          QStringLiteral("errorEncryptedFile"),
          prepared.encryptedPath + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
  }
  co_return prepared;
}

void CollectionContentAudioPreparer::cleanUp(const PreparedContentAudio& prepared) {
  deleteTempFileQuietly(prepared.encryptedPath);
  deleteTempFileQuietly(prepared.flacPath);
}

}  // namespace orvane
