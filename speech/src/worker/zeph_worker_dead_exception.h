#pragma once

#include "core/src/ports/speech_recognition_exception.h"

namespace orvane {

// The recognition worker is gone (exited, crashed or shut down), so the request cannot be
// answered.
class ZephWorkerDeadException : public SpeechRecognitionException {
 public:
  explicit ZephWorkerDeadException(QString message)
      : SpeechRecognitionException(SpeechRecognitionFailure::recognizerCreationFailed,
                                   std::move(message)) {}
  QString toString() const override {
    return QStringLiteral("ZephWorkerDeadException: ") + message();
  }
};

}  // namespace orvane
