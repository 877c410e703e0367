#pragma once

#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// How the installed host was built, read from its information keys.
struct OrvaneBuildConfig {
  QString apiBaseUrl;
  bool releaseBuild = false;
  QString releaseChannel;
  QString feedDist;
  QString appVersion;
  QString buildNumber;
  std::optional<QString> telemetryBaseUrl;

  // Never fails: missing keys give empty strings and false.
  static OrvaneBuildConfig parse(const std::optional<engine::EncodableMap>& information);
  // "telemetryBaseUrl" only when present.
  engine::EncodableMap wire() const;

  bool operator==(const OrvaneBuildConfig&) const = default;
};

// One information value as text: a string trimmed at both ends, a number's decimal text, and
// the empty string for anything else (absent and null included).
QString informationText(const engine::EncodableValue* value);
// One information value as a flag: a bool as is, a number when not zero, a string that says
// yes ("1", "true", "yes", "y" in any case, blanks around); false for anything else.
bool informationFlag(const engine::EncodableValue* value);

}  // namespace orvane::platform
