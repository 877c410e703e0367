#include "tests/support/fake_native_audio_transcoder.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::test {

QCoro::Task<NativeTranscodedAudio> FakeNativeAudioTranscoder::transcodeToFlac(
    QString sourcePath, QString targetDirectory) {
  requests.append({sourcePath, targetDirectory});
  co_return co_await answers.next([sourcePath, targetDirectory] {
    const QString name = QFileInfo(sourcePath).completeBaseName() + QStringLiteral(".flac");
    return NativeTranscodedAudio{QDir(targetDirectory).filePath(name), 0, 0, 16000};
  });
}

}  // namespace orvane::test
