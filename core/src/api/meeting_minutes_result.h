#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The answer of the meeting minutes call. A present member of another JSON type fails the
// read; "client_request_id" and "usage" are only type-checked.
struct MeetingMinutesResult {
  std::optional<QString> clientRequestId;
  QString title;    // empty when absent
  QString summary;  // empty when absent
  QStringList todos;
  std::optional<nlohmann::json> usage;  // an object

  static MeetingMinutesResult fromJson(const nlohmann::json& object);

  bool operator==(const MeetingMinutesResult&) const = default;
};

}  // namespace orvane
