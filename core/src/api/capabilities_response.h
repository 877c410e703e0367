#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/capability_info.h"
#include "core/src/voice/cloud_voice_availability.h"

namespace orvane {

// Which server features are available, and the application versions the service supports.
struct CapabilitiesResponse {
  QString release;
  QList<CapabilityInfo> capabilities;  // empty when absent
  std::optional<QString> minSupportedVersion;
  std::optional<QString> latestVersion;

  // The first capability with that id.
  std::optional<CapabilityInfo> capability(const QString& id) const;

  // What the cloud offers for dictation: "voice_transcription" must be available and accept
  // hot words (constraint "hotwords" true); with "streaming" true and the stream protocol
  // "voice-pcm-v1" it streams, otherwise it takes recorded files. Only JSON true counts.
  CloudVoiceAvailability cloudVoiceAvailability() const;

  static CapabilitiesResponse fromJson(const nlohmann::json& object);
  // Absent values left out; "capabilities" always written.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CapabilitiesResponse&) const = default;
};

}  // namespace orvane
