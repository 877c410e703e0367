#pragma once

#include <QString>
#include <exception>

namespace orvane {

// Why a dictation kept its unpolished text after the final polish failed: "llm_timeout_draft",
// "llm_ungrounded_output_draft" (guard rejections and the service's "polish_rejected") or
// "llm_error_draft". ("llm_empty_output_draft" is decided from the answer, not an error.)
QString voiceInputFallbackReason(const std::exception& error);

}  // namespace orvane
