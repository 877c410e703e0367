#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// Adds one encrypted text to a content item.
struct NewContentTextRequest {
  QString kind;  // "asr_raw", "polished" or "user_edited"
  qint64 revision = 0;
  QString ciphertext;  // standard Base64
  qint64 charCount = 0;
  std::optional<qint64> editLatencyMs;  // "user_edited" only
  std::optional<QString> editSource;    // "user_edited" only

  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const NewContentTextRequest&) const = default;
};

}  // namespace orvane
