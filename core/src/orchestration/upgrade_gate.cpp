/*
 * Decides whether the running version must or could be upgraded, and words the decision for the
 * log. The policy comes from the environment and is off unless switched on. When it is on, the
 * current version is compared separately with the minimum supported and the latest version, so
 * either may be absent without affecting the other.
 */
#include "core/src/orchestration/upgrade_gate.h"

#include "core/src/util/version_order.h"

namespace orvane {

namespace {

// Treats blank text as absent: " 2.1 " becomes "2.1", while "  " becomes none and takes no part in
// a comparison.
std::optional<QString> present(const std::optional<QString>& text) {
  if (!text)
    return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  return trimmed;
}

QString flag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

UpgradeGatePolicy UpgradeGatePolicy::fromEnvironment(const QMap<QString, QString>& environment) {
  const QString value =
      environment.value(QStringLiteral("ORVANE_UPGRADE_GATE")).trimmed().toLower();
  // Case and outer spaces are already gone, so " Yes " switches the gate on; a missing variable or
  // another word leaves it off.
  const bool on = value == QLatin1String("1") || value == QLatin1String("true") ||
                  value == QLatin1String("on") || value == QLatin1String("yes");
  return UpgradeGatePolicy{on};
}

UpgradeGateDecision evaluateUpgradeGate(const QString& currentVersion,
                                        const std::optional<QString>& latestVersion,
                                        const std::optional<QString>& minimumSupportedVersion,
                                        UpgradeGatePolicy policy) {
  // Without a known current version there is nothing to compare, so the gate stays disabled
  // whatever the policy says.
  if (!policy.enabled || currentVersion.isEmpty() || currentVersion == QLatin1String("unknown"))
    return UpgradeGateDecision::disabled();
  UpgradeGateDecision decision;
  decision.minimumSupportedVersion = present(minimumSupportedVersion);
  decision.latestVersion = present(latestVersion);
  // Ascending means the current version is the lower one: 1.4.0 against a minimum of 1.5.0 must
  // upgrade, 1.5.0 itself need not. The presence check comes first because the minimum is
  // dereferenced after it.
  decision.mustUpgrade =
      decision.minimumSupportedVersion &&
      compareStandardVersions(currentVersion, *decision.minimumSupportedVersion) ==
          VersionOrder::ascending;
  decision.hasNewerVersion =
      decision.latestVersion &&
      compareStandardVersions(currentVersion, *decision.latestVersion) == VersionOrder::ascending;
  return decision;
}

QString upgradeGateLogLine(const QString& currentVersion, const UpgradeGateDecision& decision) {
  return QStringLiteral("client upgrade gate: current=") + currentVersion +
         QStringLiteral(" min=") +
         decision.minimumSupportedVersion.value_or(QStringLiteral("null")) +
         QStringLiteral(" latest=") + decision.latestVersion.value_or(QStringLiteral("null")) +
         QStringLiteral(" mustUpgrade=") + flag(decision.mustUpgrade) +
         QStringLiteral(" hasNewer=") + flag(decision.hasNewerVersion);
}

}  // namespace orvane
