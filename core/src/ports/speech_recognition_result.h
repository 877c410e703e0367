#pragma once

#include <QString>

namespace orvane {

// The text a recognition run produced.
struct SpeechRecognitionResult {
  QString text;

  bool operator==(const SpeechRecognitionResult&) const = default;
};

}  // namespace orvane
