#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// One server feature and whether it can be used.
struct CapabilityInfo {
  QString id;      // for example "voice_transcription"
  QString status;  // "available" means usable
  std::optional<QString> provider;
  std::optional<nlohmann::json> constraints;  // an object of any values

  bool isAvailable() const { return status == u"available"; }

  static CapabilityInfo fromJson(const nlohmann::json& object);
  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CapabilityInfo&) const = default;
};

}  // namespace orvane
