#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// Describes the audio of a content item.
struct ContentAudioMetadata {
  std::optional<qint64> durationMs;
  std::optional<QString> codec;  // the queue sends "flac"
  std::optional<qint64> sampleRate;
  std::optional<qint64> channels;
  std::optional<qint64> sourceSampleRate;

  // Absent values left out.
  nlohmann::ordered_json toJson() const;

  bool operator==(const ContentAudioMetadata&) const = default;
};

}  // namespace orvane
