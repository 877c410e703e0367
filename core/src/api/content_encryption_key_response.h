#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// The service's answer to a request for the content encryption key.
struct ContentEncryptionKeyResponse {
  qint64 dekVersion = 0;
  QString key;  // Base64 of the 32-byte key
  QString algorithm;
  qint64 blockSize = 65'536;

  static ContentEncryptionKeyResponse fromJson(const nlohmann::json& object);
  // Every key written.
  nlohmann::ordered_json toJson() const;

  bool operator==(const ContentEncryptionKeyResponse&) const = default;
};

}  // namespace orvane
