/*
 * Turns a polish request into its JSON body, translating the application's level into the
 * service's word for it, and into a text form built from that same JSON.
 */
#include "core/src/api/polish_request.h"

#include "core/src/api/json_body.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

std::optional<QString> wireLevel(const std::optional<VoiceInputPolishLevel>& level) {
  if (!level)
    return std::nullopt;
  switch (*level) {
    case VoiceInputPolishLevel::off:
      // Off and an unset level look the same on the wire: neither sends "polish_level".
      return std::nullopt;
    case VoiceInputPolishLevel::medium:
      return QStringLiteral("medium");
    case VoiceInputPolishLevel::high:
      return QStringLiteral("strong");
  }
  // Reached only by a value outside the enumerators; it is left out like off.
  return std::nullopt;
}

}  // namespace

nlohmann::ordered_json PolishRequest::toJson() const {
  return jsonBody({
      {"client_request_id", clientRequestId},
      {"source_text", sourceText},
      {"polish_level", wireLevel(polishLevel)},
      {"scene_id", sceneId},
      {"custom_instructions", customInstructions},
  });
}

QString PolishRequest::toString() const {
  // Holds the source text and the custom instructions in full.
  return QStringLiteral("PolishRequest(") + QString::fromStdString(toJson().dump()) + u')';
}

}  // namespace orvane
