#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

#include "core/src/ports/speech_recognizer.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// A recogniser that reads the whole PCM stream, hands `partials[i]` to the partial callback
// after chunk i, and answers the scripted result (empty text by default). The token is
// checked before and after each chunk; a cancelled run fails with SpeechRecognitionException
// of kind `cancelled`.
class FakeSpeechRecognizer final : public SpeechRecognizer {
 public:
  struct StreamRun {
    QByteArray pcm;
    int chunks = 0;
    QStringList hotWords;
    bool hadPartialCallback = false;
  };
  struct FileRun {
    QString path;
    QStringList hotWords;
  };

  QCoro::Task<void> prepare() override;
  QCoro::Task<SpeechRecognitionResult> transcribeStream(QCoro::AsyncGenerator<QByteArray> pcm,
                                                        CancellationToken token,
                                                        QStringList hotWords,
                                                        PartialTextCallback onPartial) override;
  QCoro::Task<SpeechRecognitionResult> transcribeFile(QString path, CancellationToken token,
                                                      QStringList hotWords) override;
  bool isHotwordEncodable(const QString& term) const override;
  QCoro::Task<void> dispose() override;

  QStringList partials;
  QSet<QString> unencodableTerms;

  FakeOutcome prepareOutcome;
  FakeAnswers<SpeechRecognitionResult> streamResults;
  FakeAnswers<SpeechRecognitionResult> fileResults;

  int prepareCalls = 0;
  QList<StreamRun> streamRuns;
  QList<FileRun> fileRuns;
  int disposeCalls = 0;
};

}  // namespace orvane::test
