#pragma once

#include <QList>
#include <utility>

#include "core/src/ports/native_audio_transcoder.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Records transcoding requests. Unless answers are scripted it answers, without writing
// anything, the path "<target>/<source base name>.flac" with zero duration and size.
class FakeNativeAudioTranscoder final : public NativeAudioTranscoder {
 public:
  QCoro::Task<NativeTranscodedAudio> transcodeToFlac(QString sourcePath,
                                                     QString targetDirectory) override;

  FakeAnswers<NativeTranscodedAudio> answers;
  QList<std::pair<QString, QString>> requests;
};

}  // namespace orvane::test
