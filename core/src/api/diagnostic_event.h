#pragma once

#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "core/src/util/instant.h"

namespace orvane {

// A named measurement of a diagnostic event: an integer or a real number.
using DiagnosticNumber = std::variant<qint64, double>;

// One diagnostic event for the service. Carries no personal data: only codes and numbers.
struct DiagnosticEvent {
  QString eventType;  // for example "provider_latency"
  QString appVersion = QStringLiteral("unknown");
  std::optional<qint64> durationMs;
  std::optional<QString> safeErrorCode;
  QMap<QString, DiagnosticNumber> numericMetadata;  // left out when empty
  Instant occurredAt;

  // Absent values left out; the time in RFC 3339.
  nlohmann::ordered_json toJson() const;

  bool operator==(const DiagnosticEvent&) const = default;
};

}  // namespace orvane
