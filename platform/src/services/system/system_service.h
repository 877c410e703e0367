#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "engine/src/encodable_value.h"
#include "platform/src/channel/orvane_channel_error.h"

namespace orvane::platform {

// Host identity, build configuration, the application folders and the actions on files and
// addresses.
class SystemService {
 public:
  virtual ~SystemService() = default;

  // "platform", "displayName", "osVersion", "hardwareModel", "launchModifierHeld", "hostKind".
  virtual engine::EncodableMap systemInfo() = 0;
  // "apiBaseUrl", "releaseBuild", "releaseChannel", "feedDist", "appVersion", "buildNumber"
  // and, only when declared, "telemetryBaseUrl".
  virtual engine::EncodableMap buildConfig() = 0;
  // "appDataDir", "recordingsDir", "collectionTempDir", "meetingUploadTempDir", each created.
  // Throws when a folder cannot be prepared.
  virtual engine::EncodableMap appPaths() = 0;
  // Throw on failure (a channel error keeps its own code).
  virtual void reveal(const QString& path) = 0;
  virtual void openUrl(const QString& text) = 0;

  // Asks the user where to save `text`, writes it there and calls `done` once with the chosen
  // path, with none when the user cancelled, or with the write's failure.
  using SaveCompletion = std::function<void(Outcome<std::optional<QString>>)>;
  virtual void saveTextFile(const QString& suggestedName, const QString& text,
                            SaveCompletion done) = 0;
};

}  // namespace orvane::platform
