#pragma once

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/src/ports/speech_recognition_result.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

// On-device speech recognition. Failures are SpeechRecognitionException; cancellation goes
// through the token.
class SpeechRecognizer {
 public:
  // Receives each partial text of a live recognition.
  using PartialTextCallback = std::function<void(const QString& text)>;

  virtual ~SpeechRecognizer() = default;

  // Loads the model ahead of use.
  virtual QCoro::Task<void> prepare() = 0;
  // Recognises a live stream of 16 kHz mono 16-bit little-endian PCM chunks until it ends,
  // reporting partial texts to `onPartial` when one is given.
  virtual QCoro::Task<SpeechRecognitionResult> transcribeStream(
      QCoro::AsyncGenerator<QByteArray> pcm, CancellationToken token, QStringList hotWords,
      PartialTextCallback onPartial) = 0;
  // Recognises a WAV file.
  virtual QCoro::Task<SpeechRecognitionResult> transcribeFile(QString path, CancellationToken token,
                                                              QStringList hotWords) = 0;
  // Whether the term can serve as a hot word of the engine.
  virtual bool isHotwordEncodable(const QString& term) const = 0;
  virtual QCoro::Task<void> dispose() = 0;
};

}  // namespace orvane
