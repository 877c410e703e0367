#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// The service's record of a finalized upload; its file id is the one to use from then on.
struct UploadFinalized {
  QString fileId;
  QString state;
  qint64 sizeBytes = 0;
  QString sha256;

  static UploadFinalized fromJson(const nlohmann::json& object);

  bool operator==(const UploadFinalized&) const = default;
};

}  // namespace orvane
