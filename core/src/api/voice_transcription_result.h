#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/usage_summary.h"

namespace orvane {

// The answer of a batch recognition of one recorded dictation.
struct VoiceTranscriptionResult {
  QString clientRequestId;
  QString transcript;  // empty when absent
  std::optional<QString> language;
  std::optional<qint64> durationMs;
  UsageSummary usage;

  static VoiceTranscriptionResult fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const VoiceTranscriptionResult&) const = default;
};

}  // namespace orvane
