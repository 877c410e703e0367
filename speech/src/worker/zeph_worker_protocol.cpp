#include "speech/src/worker/zeph_worker_protocol.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

constexpr std::array<std::pair<SpeechRecognitionFailure, const char*>, 5> kFailureNames{{
    {SpeechRecognitionFailure::modelMissing, "modelMissing"},
    {SpeechRecognitionFailure::recognizerCreationFailed, "recognizerCreationFailed"},
    {SpeechRecognitionFailure::audioConversionFailed, "audioConversionFailed"},
    {SpeechRecognitionFailure::cancelled, "cancelled"},
    {SpeechRecognitionFailure::unknown, "unknown"},
}};

}  // namespace

QString speechRecognitionFailureName(SpeechRecognitionFailure kind) {
  for (const auto& [value, name] : kFailureNames) {
    if (value == kind)
      return QString::fromLatin1(name);
  }
  return QStringLiteral("unknown");
}

SpeechRecognitionFailure speechRecognitionFailureFromName(const WorkerValue& name) {
  if (!name.isString())
    return SpeechRecognitionFailure::unknown;
  for (const auto& [value, text] : kFailureNames) {
    if (name.toString() == QLatin1String(text))
      return value;
  }
  return SpeechRecognitionFailure::unknown;
}

WorkerList zephSuccessReply(std::int64_t id, WorkerValue value) {
  return {id, true, std::move(value)};
}

WorkerList zephFailureReply(std::int64_t id, const QString& message, SpeechRecognitionFailure kind,
                            const std::optional<QString>& missingFile) {
  return {id, false, message, speechRecognitionFailureName(kind),
          missingFile ? WorkerValue(*missingFile) : WorkerValue()};
}

}  // namespace orvane
