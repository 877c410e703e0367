/*
 * Converts the capability answer from and to JSON and answers questions about it. The dictation
 * check looks up one capability by id, then narrows the result step by step through its
 * constraints, settling for the lesser mode when a condition fails.
 */
#include "core/src/api/capabilities_response.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// The type is tested before get, which would throw on a non-boolean; the string "true" and the
// number 1 therefore count as false.
bool isTrue(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::optional<CapabilityInfo> CapabilitiesResponse::capability(const QString& id) const {
  for (const CapabilityInfo& info : capabilities) {
    if (info.id == id)
      return info;
  }
  return std::nullopt;
}

CloudVoiceAvailability CapabilitiesResponse::cloudVoiceAvailability() const {
  const auto voice = capability(QStringLiteral("voice_transcription"));
  if (!voice || !voice->isAvailable())
    return CloudVoiceAvailability::unavailable;
  // Missing constraints become an empty object, which fails the hot-word test below, so the result
  // is unavailable.
  const nlohmann::json constraints = voice->constraints.value_or(nlohmann::json::object());
  if (!isTrue(constraints, "hotwords"))
    return CloudVoiceAvailability::unavailable;  // no recognition without the user's terms
  if (!isTrue(constraints, "streaming"))
    return CloudVoiceAvailability::batch;
  // With hotwords and streaming both true but a stream_protocol of "voice-pcm-v2", the result is
  // batch: an unknown protocol rules out streaming, not recorded files.
  const auto protocol = constraints.find("stream_protocol");
  if (protocol != constraints.end() && jsonText(*protocol) == QStringLiteral("voice-pcm-v1"))
    return CloudVoiceAvailability::streaming;
  return CloudVoiceAvailability::batch;
}

CapabilitiesResponse CapabilitiesResponse::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  CapabilitiesResponse response;
  response.release = r.requireString("release");
  // An absent list leaves the member empty, so callers need no separate case for it.
  if (auto list = r.optionalList("capabilities", &CapabilityInfo::fromJson))
    response.capabilities = QList<CapabilityInfo>(list->begin(), list->end());
  response.minSupportedVersion = r.optionalString("min_supported_version");
  response.latestVersion = r.optionalString("latest_version");
  return response;
}

nlohmann::ordered_json CapabilitiesResponse::toJson() const {
  auto list = nlohmann::ordered_json::array();
  for (const CapabilityInfo& info : capabilities)
    list.push_back(info.toJson());
  return jsonBody({
      {"release", release},
      {"capabilities", list},
      {"min_supported_version", minSupportedVersion},
      {"latest_version", latestVersion},
  });
}

}  // namespace orvane
