/*
 * Makes a 16 kHz mono FLAC file from a recording. transcodeForCollection and
 * transcodeForMeetingUpload choose a folder and share a ladder: the platform's transcoder first,
 * if there is one, then the application's own encoder on the audio worker. That encoder's path is
 * transcodeSync, which opens the source, clears the old output, copies a fitting FLAC or converts
 * a WAV into a ReplacingFile, commits it and reads the header back. Failures it detects itself
 * leave as AudioTranscodeException, while a failed write keeps its FileIoException.
 */
#include "core/src/audio/audio_transcoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/audio/audio_conversion_exception.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/audio/audio_worker.h"
#include "core/src/audio/byte_source.h"
#include "core/src/audio/flac_format_exception.h"
#include "core/src/audio/flac_stream_encoder.h"
#include "core/src/audio/flac_stream_info.h"
#include "core/src/audio/replacing_file.h"
#include "core/src/audio/wav_pcm16k_reader.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/native_audio_transcoder.h"
#include "core/src/ports/native_transcode_exception.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/state_exception.h"

// Arguments of a coroutine called in a co_await expression are always moved-in locals: GCC 12
// destroys the temporary copy of an lvalue argument twice there.

namespace orvane {

namespace {

using Kind = AudioTranscodeErrorKind;

const Logger& logger() {
  static const Logger instance(QStringLiteral("orvane.audio"));
  return instance;
}

QString normalised(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void fail(Kind kind, const QString& message) {
  throw AudioTranscodeException(kind, message);
}

void deleteQuietly(const QString& path) {
  QFile file(path);
  if (file.exists() && !file.remove())
    logger().warning(QStringLiteral("transcode: could not delete ") + path + QStringLiteral(": ") +
                     file.errorString());
}

// A 16 kHz mono FLAC source is copied as it is; anything else would need a decoder.
int64_t passFlacThrough(const ByteSource& source, const QString& sourcePath, ReplacingFile& out) {
  FlacStreamInfo info;
  try {
    // 42 bytes hold the 4-byte marker, the 4-byte block header and the 34-byte STREAMINFO; a
    // shorter file hands over what it has.
    info = parseFlacStreamInfo(source.bytes(0, std::min<int64_t>(source.size(), 42)));
  } catch (const FlacFormatException& e) {
    fail(Kind::cannotReadSource, sourcePath + QStringLiteral(": ") + e.message());
  }
  if (info.sampleRate != 16000 || info.channels != 1)
    fail(Kind::conversionFailed, QStringLiteral("FLAC source is %1 Hz / %2 ch, cannot resample "
                                                "without a decoder")
                                     .arg(info.sampleRate)
                                     .arg(info.channels));
  // In FLAC a total of 0 means unknown. It is refused here, before anything is written, because
  // verify would reject the copy as having no frames.
  if (info.totalSamples == 0)
    fail(Kind::conversionFailed, QStringLiteral("FLAC source declares an unknown length"));
  // Pieces of 1 MiB keep memory use independent of the file's size; the last one is cut to what
  // remains.
  constexpr int64_t kPiece = 1 << 20;
  for (int64_t at = 0; at < source.size(); at += kPiece) {
    const QByteArray piece = source.bytes(at, std::min(kPiece, source.size() - at));
    out.write(piece.constData(), piece.size());
  }
  return info.sampleRate;
}

// Converts a WAV source to 16 kHz mono PCM and encodes it, piece by piece.
int64_t encodeWav(const ByteSource& source, ReplacingFile& out) {
  // Optional so that only the construction, which may reject the source, sits in the try block
  // while the reader lives on after it.
  std::optional<WavPcm16kReader> reader;
  try {
    reader.emplace(source);
  } catch (const AudioConversionException& e) {
    fail(e.isUnreadableSource() ? Kind::cannotReadSource : Kind::conversionFailed, e.message());
  }
  if (reader->outputSamples() < 1)
    fail(Kind::emptyOutput, QStringLiteral("no frames produced"));
  FlacStreamEncoder encoder(out.device());
  reader->run([&](std::span<const int16_t> pcm) { encoder.addSamples(pcm); });
  encoder.finish();
  return reader->sourceInfo().sampleRate;
}

// Reads the written file's STREAMINFO back; a file that is not what was asked for is deleted.
TranscodedAudio verify(const QString& target, int64_t sourceSampleRate) {
  QFile file(target);
  const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(42) : QByteArray();
  file.close();
  FlacStreamInfo info;
  try {
    info = parseFlacStreamInfo(head);
  } catch (const FlacFormatException& e) {
    deleteQuietly(target);
    fail(Kind::emptyOutput, QStringLiteral("unreadable output: ") + e.message());
  }
  if (info.totalSamples == 0) {
    deleteQuietly(target);
    fail(Kind::emptyOutput, QStringLiteral("output has zero frames"));
  }
  if (info.sampleRate != 16000 || info.channels != 1) {
    deleteQuietly(target);
    fail(Kind::unsupportedTargetFormat,
         QStringLiteral("produced %1 Hz / %2 ch").arg(info.sampleRate).arg(info.channels));
  }
  return {target, info.durationMs(), sourceSampleRate};
}

void requireDistinctFolders(const AppPaths& paths) {
  // Output names come from the source's base name alone, so in one shared folder both uses of a
  // recording would write the same file.
  const QString collection = normalised(paths.collectionTempDir());
  if (collection == normalised(paths.meetingUploadTempDir()))
    throw StateException(
        QStringLiteral("collection and meeting-upload transcode directories must differ: ") +
        collection);
}

}  // namespace

QString AudioTranscoder::outputPathFor(const QString& source, const QString& targetDirectory) {
  // Only the last extension goes: "a.b.wav" gives "a.b.flac", and "a.wav" and "a.flac" share one
  // target.
  return QDir(targetDirectory)
      .filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".flac"));
}

TranscodedAudio AudioTranscoder::transcodeSync(const QString& source,
                                               const QString& targetDirectory) {
  const QString target = outputPathFor(source, targetDirectory);
  // Strikes when a FLAC source already lies in the target folder; without it, the removal of the
  // existing output below would delete the source. A WAV there has a different target name and
  // passes.
  if (normalised(target) == normalised(source))
    fail(Kind::conversionFailed,
         QStringLiteral("target directory must differ from the source directory: ") +
             targetDirectory);

  QFile sourceFile(source);
  // Opened before the target folder is touched, so an unreadable source leaves an earlier output
  // in place.
  if (!sourceFile.open(QIODevice::ReadOnly))
    fail(Kind::cannotReadSource, source + QStringLiteral(": ") + sourceFile.errorString());

  createOwnPrivateDirectory(targetDirectory);
  QFile existing(target);
  // Once this succeeds, a later failure cannot leave an earlier run's output to be taken for the
  // new one.
  if (existing.exists() && !existing.remove())
    logger().warning(QStringLiteral("transcode: could not remove existing ") + target +
                     QStringLiteral(": ") + existing.errorString());

  int64_t sourceSampleRate = 0;
  try {
    const FileByteSource input(sourceFile);
    ReplacingFile out(target);
    // The content decides, not the extension: a FLAC named .wav is still copied through.
    if (input.size() >= 8 && input.hasTag(0, "fLaC"))
      sourceSampleRate = passFlacThrough(input, source, out);
    else
      sourceSampleRate = encodeWav(input, out);
    out.commit();
  } catch (const FileIoException& e) {
    // A failed read of the source is the source's fault; a failed write passes through.
    if (sourceFile.error() != QFileDevice::NoError)
      fail(Kind::cannotReadSource, source + QStringLiteral(": ") + sourceFile.errorString());
    throw;
  }
  return verify(target, sourceSampleRate);
}

QCoro::Task<TranscodedAudio> AudioTranscoder::transcodeOffMainThread(QString source,
                                                                     QString targetDirectory) {
  // The lambda owns copies of both strings, so the work does not depend on the lifetime of the
  // coroutine's parameters.
  auto work = [source, targetDirectory] { return transcodeSync(source, targetDirectory); };
  co_return co_await runAudioWork(std::move(work));
}

QCoro::Task<TranscodedAudio> AudioTranscoder::transcodeViaLadder(QString source,
                                                                 QString targetDirectory,
                                                                 NativeAudioTranscoder* native,
                                                                 bool ownEncoderFallback) {
  if (native) {
    // Declared outside the try because co_await is not allowed in a handler: the handlers only log
    // or throw, and the fallback runs after them, once this is seen to be empty.
    std::optional<NativeTranscodedAudio> nativeResult;
    try {
      // Copies are given away, since source and targetDirectory are needed again for the messages
      // and the fallback.
      QString nativeSource = source;
      QString nativeTarget = targetDirectory;
      nativeResult =
          co_await native->transcodeToFlac(std::move(nativeSource), std::move(nativeTarget));
    } catch (const NativeTranscodeException& e) {
      // Of the typed failures only notSupported may go on to the own encoder; any other ends the
      // ladder even when the fallback is allowed.
      if (e.kind() != NativeTranscodeFailure::notSupported)
        fail(Kind::conversionFailed, QStringLiteral("native transcode failed: ") + e.toString());
      if (!ownEncoderFallback)
        fail(
            Kind::unsupportedTargetFormat,
            QStringLiteral("the platform does not transcode ") + source + QStringLiteral(" (") +
                e.toString() +
                QStringLiteral(") and the application's own encoder does not read this container"));
      logger().info(QStringLiteral("transcode: the platform declined ") + source +
                    QStringLiteral(" (") + e.toString() +
                    QStringLiteral("); the application's own encoder takes over"));
    } catch (const std::exception& e) {
      // An untyped error is treated like a refusal: with the fallback allowed it costs a warning,
      // not the transcode.
      const QString error = QString::fromUtf8(e.what());
      if (!ownEncoderFallback) {
        logger().warning(
            QStringLiteral("transcode: the platform raised an untyped error for ") + source, error);
        fail(
            Kind::unsupportedTargetFormat,
            QStringLiteral("the platform failed on ") + source + QStringLiteral(" (") + error +
                QStringLiteral(") and the application's own encoder does not read this container"));
      }
      logger().warning(QStringLiteral("transcode: the platform raised an untyped error for ") +
                           source + QStringLiteral("; the application's own encoder takes over"),
                       error);
    }
    // The platform's own figures are passed on; verify runs only for files that transcodeSync
    // wrote.
    if (nativeResult)
      co_return TranscodedAudio{nativeResult->filePath, nativeResult->durationMs,
                                nativeResult->sourceSampleRate};
  }
  // Reached only with no platform transcoder at all, because a refusal without the fallback has
  // already thrown above.
  if (!ownEncoderFallback)
    fail(Kind::unsupportedTargetFormat,
         QStringLiteral("no transcoder can read ") + source + QStringLiteral(" on this host"));
  co_return co_await transcodeOffMainThread(std::move(source), std::move(targetDirectory));
}

QCoro::Task<TranscodedAudio> AudioTranscoder::transcodeForCollection(
    QString source, const AppPaths& paths, NativeAudioTranscoder* native) {
  requireDistinctFolders(paths);
  // paths is read only before the co_await, so the reference need not outlive the first
  // suspension; native must, as the awaited ladder calls through it.
  QString target = paths.collectionTempDir();
  co_return co_await transcodeViaLadder(std::move(source), std::move(target), native, true);
}

QCoro::Task<TranscodedAudio> AudioTranscoder::transcodeForMeetingUpload(
    QString source, const AppPaths& paths, bool ownEncoderFallback, NativeAudioTranscoder* native) {
  requireDistinctFolders(paths);
  QString target = paths.meetingUploadTempDir();
  // Unlike for the collection, the caller decides here whether the own encoder may step in.
  co_return co_await transcodeViaLadder(std::move(source), std::move(target), native,
                                        ownEncoderFallback);
}

}  // namespace orvane
