#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// A meeting transcription job as the service reports it.
struct TranscriptionJob {
  QString jobId;
  QString clientRequestId;
  QString provider;
  QString operation;
  QString state;  // "succeeded", "failed" and "cancelled" are final
  std::optional<qint64> attempt;
  std::optional<QString> errorCode;
  Instant createdAt;
  std::optional<Instant> updatedAt;
  std::optional<Instant> startedAt;
  std::optional<Instant> finishedAt;
  std::optional<Instant> contentExpiresAt;

  static TranscriptionJob fromJson(const nlohmann::json& object);
  // Absent values left out; times in RFC 3339.
  nlohmann::ordered_json toJson() const;

  bool operator==(const TranscriptionJob&) const = default;
};

}  // namespace orvane
