#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/api/presigned_put.h"

namespace orvane {

// The service's answer to an announced upload: where the bytes go, or that it has the file.
struct UploadSession {
  QString fileId;
  QString state;       // "available" when the service already holds the file
  QString uploadMode;  // "presigned_put" or "proxy"; empty when absent
  std::optional<QString> proxyUrl;
  std::optional<PresignedPut> presignedPut;
  std::optional<QString> expiresAt;

  static UploadSession fromJson(const nlohmann::json& object);

  bool operator==(const UploadSession&) const = default;
};

}  // namespace orvane
