#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The service's answer to an added content text.
struct ContentTextAccepted {
  QString kind;
  qint64 revision = 0;
  qint64 charCount = 0;
  qint64 dekVersion = 0;
  std::optional<qint64> editLatencyMs;
  std::optional<QString> editSource;

  static ContentTextAccepted fromJson(const nlohmann::json& object);

  bool operator==(const ContentTextAccepted&) const = default;
};

}  // namespace orvane
