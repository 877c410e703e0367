/*
 * Passes the failure kind and message to the shared FailureKindException base and adds an optional
 * file name of its own.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/failure_kind_exception.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

// On-device recognition failed. `missingFile` names the model file that was not found.
class SpeechRecognitionException
    : public FailureKindException<SpeechRecognitionException, SpeechRecognitionFailure> {
 public:
  static constexpr const char* kTypeName = "SpeechRecognitionException";

  // The kind and `missingFile` are not checked against each other: a `modelMissing` failure built
  // without the third argument reports no file.
  SpeechRecognitionException(SpeechRecognitionFailure kind, QString message,
                             std::optional<QString> missingFile = std::nullopt)
      : FailureKindException(kind, std::move(message)), missingFile_(std::move(missingFile)) {}

  const std::optional<QString>& missingFile() const { return missingFile_; }

 private:
  std::optional<QString> missingFile_;
};

}  // namespace orvane
