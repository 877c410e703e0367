#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// One diagnostics event of a dictation for the service: its metrics and either how long the
// step took or a safe error code.
struct VoiceInputServerDiagnostics {
  QString event;
  QMap<QString, double> metrics;
  std::optional<Duration> duration;
  std::optional<QString> errorCode;
  bool operator==(const VoiceInputServerDiagnostics&) const = default;
};

using SubmitVoiceInputServerDiagnostics = std::function<void(VoiceInputServerDiagnostics)>;

}  // namespace orvane
