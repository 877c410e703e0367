#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/src/diagnostics/build_info.h"
#include "core/src/orchestration/permission_state.h"
#include "core/src/util/instant.h"

namespace orvane {

// What the coordinator gathers for the diagnostics summary and bundle, in report order.
struct DiagnosticsReportData {
  // The build's version and number ("unknown" for an empty one; see BuildInfo::of).
  BuildInfo build;
  QString recorderState;
  Duration recordingElapsed{0};
  QString shortcutMonitorState;
  QString voiceInputShortcut;
  QString meetingShortcut;
  bool secureInputActive = false;
  PermissionState permissions;
  QString speechClient;
  QString providerLabel;
  QString modelLabel;
  QString processingMode;
  QString localRecognitionUrl;
  QString textOptimizer;
  QString accountState;
  QString meetingDelivery;
  QString firstMeetingMinutesError;
  std::optional<Duration> meetingMaxDuration;
  QString lastLatencyReport;
  QStringList recentVoiceInputRuns;
  QStringList recentMeetingFallbacks;
  std::optional<QString> lastErrorText;
  int historyCount = 0;

  bool operator==(const DiagnosticsReportData&) const = default;
};

}  // namespace orvane
