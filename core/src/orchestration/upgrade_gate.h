#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace orvane {

// Whether the start-up minimum-version check runs ("ORVANE_UPGRADE_GATE").
struct UpgradeGatePolicy {
  bool enabled = false;

  bool operator==(const UpgradeGatePolicy&) const = default;

  // Enabled for "1", "true", "yes" or "on", trimmed, in any case; disabled otherwise.
  static UpgradeGatePolicy fromEnvironment(const QMap<QString, QString>& environment);
};

// What the check found. Its outcome is only logged.
struct UpgradeGateDecision {
  bool mustUpgrade = false;
  bool hasNewerVersion = false;
  std::optional<QString> minimumSupportedVersion;
  std::optional<QString> latestVersion;

  bool operator==(const UpgradeGateDecision&) const = default;

  static UpgradeGateDecision disabled() { return {}; }
};

// Compares the running version with the service's oldest supported and newest versions. A
// disabled policy, or a current version that is empty or "unknown", gives the disabled
// decision; blank service versions count as absent.
UpgradeGateDecision evaluateUpgradeGate(const QString& currentVersion,
                                        const std::optional<QString>& latestVersion,
                                        const std::optional<QString>& minimumSupportedVersion,
                                        UpgradeGatePolicy policy);

// "client upgrade gate: current=... min=... latest=... mustUpgrade=... hasNewer=...".
QString upgradeGateLogLine(const QString& currentVersion, const UpgradeGateDecision& decision);

}  // namespace orvane
