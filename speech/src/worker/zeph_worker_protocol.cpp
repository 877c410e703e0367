/*
 * Builds the worker's reply lists and translates failure kinds to and from the text they carry
 * there; both directions use the same wire-name mapping, so a known kind survives the round trip.
 */
#include "speech/src/worker/zeph_worker_protocol.h"

#include <utility>

#include "core/src/util/wire_enum.h"

namespace orvane {

QString speechRecognitionFailureName(SpeechRecognitionFailure kind) {
  return toWireName(kind);
}

SpeechRecognitionFailure speechRecognitionFailureFromName(const WorkerValue& name) {
  if (!name.isString())
    return SpeechRecognitionFailure::unknown;
  return fromWireName<SpeechRecognitionFailure>(name.toString())
      .value_or(SpeechRecognitionFailure::unknown);
}

WorkerList zephSuccessReply(std::int64_t id, WorkerValue value) {
  return {id, true, std::move(value)};
}

WorkerList zephFailureReply(std::int64_t id, const QString& message, SpeechRecognitionFailure kind,
                            const std::optional<QString>& missingFile) {
  // The last slot is filled even when no file is missing, so a failure reply has five elements
  // either way.
  return {id, false, message, speechRecognitionFailureName(kind),
          missingFile ? WorkerValue(*missingFile) : WorkerValue()};
}

}  // namespace orvane
