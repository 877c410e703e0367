#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// The body of a meeting transcription job and of the meeting transcription stream.
struct CreateMeetingJobRequest {
  QString clientRequestId;  // a new lower-case UUID per transcription
  QString fileId;           // the uploaded meeting audio
  std::optional<QString> language;
  QStringList keyterms;

  // Absent values left out; "keyterms" left out when empty.
  nlohmann::ordered_json toJson() const;

  bool operator==(const CreateMeetingJobRequest&) const = default;
};

}  // namespace orvane
