#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The service's answer to a proxied transfer.
struct UploadProgress {
  QString fileId;
  QString state;
  qint64 sizeBytes = 0;
  std::optional<QString> sha256;
  std::optional<QString> checksumVerifiedAt;

  static UploadProgress fromJson(const nlohmann::json& object);

  bool operator==(const UploadProgress&) const = default;
};

}  // namespace orvane
