#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/util/instant.h"

namespace orvane {

// A question as sent to the agent; its fields follow the JSON keys.
struct AgentRequest {
  // The idempotency key of the request (a lower-case UUID v4); also the new answer's id.
  QString clientRequestId;
  QString transcript;
  Instant referenceTime;
  // The zone name the system reports for the reference time ("CET", "UTC").
  QString timeZone;
  // The reference time's offset from UTC in whole minutes, truncated toward zero.
  qint64 utcOffsetMinutes = 0;
  QString locale;

  AgentRequest withId(QString id) const {
    AgentRequest copy = *this;
    copy.clientRequestId = std::move(id);
    return copy;
  }

  // The six keys in field order; "reference_time" in the agent time form.
  nlohmann::ordered_json toJson() const;
  // All six keys are required with their types (JsonFieldException otherwise); the time must
  // parse (AgentFormatException otherwise).
  static AgentRequest fromJson(const nlohmann::json& object);

  bool operator==(const AgentRequest&) const = default;
};

}  // namespace orvane
