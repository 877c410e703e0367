/*
 * Sorts an exception into one of three reason codes by its dynamic type and, for API failures, by
 * the service's error code; whatever fits no case counts as a general error.
 */
#include "core/src/text/voice_input_fallback_reason.h"

#include <optional>

#include "core/src/api/api_exception.h"
#include "core/src/text/text_optimization_errors.h"

namespace orvane {

namespace {

// The service's error code, for the failures that carry one.
std::optional<QString> errorCode(const std::exception& error) {
  if (const auto* api = dynamic_cast<const ApiException*>(&error))
    return api->code();
  return std::nullopt;
}

}  // namespace

QString voiceInputFallbackReason(const std::exception& error) {
  if (dynamic_cast<const TextOptimizationTimeoutError*>(&error) != nullptr)
    return QStringLiteral("llm_timeout_draft");
  // An error without a code yields nullopt, which equals no string, so it goes on to the general
  // reason.
  if (dynamic_cast<const TextOptimizationValidationError*>(&error) != nullptr ||
      errorCode(error) == QStringLiteral("polish_rejected"))
    return QStringLiteral("llm_ungrounded_output_draft");
  return QStringLiteral("llm_error_draft");
}

}  // namespace orvane
