#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// Announces a file to the service before its bytes are sent.
struct CreateUploadRequest {
  QString clientObjectId;
  QString purpose;  // "provider_input" or "user_content"
  qint64 sizeBytes = 0;
  QString contentType;
  QString sha256;  // lower-case hexadecimal
  std::optional<qint64> dekVersion;

  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CreateUploadRequest&) const = default;
};

}  // namespace orvane
