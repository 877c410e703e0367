#pragma once

#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// A storage address for a direct upload and the headers it requires.
struct PresignedPut {
  QString url;
  QString method = QStringLiteral("PUT");  // read, never used: the transfer is always a PUT
  std::optional<QString> expiresAt;
  QMap<QString, QString> requiredHeaders;  // values that are not text in their JSON form

  static PresignedPut fromJson(const nlohmann::json& object);

  bool operator==(const PresignedPut&) const = default;
};

}  // namespace orvane
