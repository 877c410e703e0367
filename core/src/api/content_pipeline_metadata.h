#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// How the content of an item was produced.
struct ContentPipelineMetadata {
  std::optional<bool> polishFallback;
  std::optional<QString> appVersion;
  std::optional<QString> inputDeviceName;
  std::optional<QString> asrBackend;
  std::optional<QString> asrModelVersion;
  std::optional<QString> polishModelVersion;
  std::optional<QString> sceneId;
  std::optional<QString> language;

  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const ContentPipelineMetadata&) const = default;
};

}  // namespace orvane
