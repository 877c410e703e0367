#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// The body of a polish call.
struct PolishRequest {
  QString clientRequestId;
  QString sourceText;
  std::optional<VoiceInputPolishLevel> polishLevel;
  std::optional<QString> sceneId;
  std::optional<QString> customInstructions;

  // "client_request_id", "source_text", then "polish_level" ("medium" for medium, "strong" for
  // high, left out for off), "scene_id" and "custom_instructions" when present.
  nlohmann::ordered_json toJson() const;
  // "PolishRequest(<the JSON map>)".
  QString toString() const;

  bool operator==(const PolishRequest&) const = default;
};

}  // namespace orvane
