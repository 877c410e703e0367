#include "tests/support/fake_native_audio_transcoder.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::test {

QCoro::Task<NativeTranscodedAudio> FakeNativeAudioTranscoder::transcodeToFlac(
    QString sourcePath, QString targetDirectory) {
  requests.append({sourcePath, targetDirectory});
  // A named function object: GCC 12 destroys a temporary argument of a coroutine called in a
  // co_await expression twice, which would release the captured strings once too often.
  auto fallback = [sourcePath, targetDirectory] {
    const QString name = QFileInfo(sourcePath).completeBaseName() + QStringLiteral(".flac");
    return NativeTranscodedAudio{QDir(targetDirectory).filePath(name), 0, 0, 16000};
  };
  co_return co_await answers.next(std::move(fallback));
}

}  // namespace orvane::test
