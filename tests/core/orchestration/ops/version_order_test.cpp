/*
 * Checks from tables how two version strings are ordered and how the upgrade decision follows from
 * the current, latest and minimum versions. The policy that switches the gate on is built from an
 * environment map handed in by the test, so nothing depends on the variables of the machine
 * running it. The decision of the first evaluation is reused at the end to check the log line.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/upgrade_gate.h"
#include "core/src/util/version_order.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

struct VersionCase {
  const char* left;
  const char* right;
  VersionOrder order;
};

// Numbers compare by value, so 1.2.10 comes after 1.2.9. Letters after a number rank before the
// bare version (1.0a before 1.0), while a further number ranks after it, even a zero: 1.0 comes
// before 1.0.0.
TEST(VersionOrderTest, ComparesByTheStandardOrdering) {
  const VersionCase cases[] = {
      {"1.2.10", "1.2.9", VersionOrder::descending},
      {"1.2", "1.2", VersionOrder::same},
      {"1.0b2", "1.0b10", VersionOrder::ascending},
      {"1.0a", "1.0", VersionOrder::ascending},
      {"1.0", "1.0a", VersionOrder::descending},
      {"1.0.1", "1.0", VersionOrder::descending},
      {"1.0", "1.0.1", VersionOrder::ascending},
      {"1.0", "1.0.0", VersionOrder::ascending},
      {"1-2", "1.2", VersionOrder::same},
      {"2.0-rc.1", "2.0-rc.2", VersionOrder::ascending},
      {"1", "a", VersionOrder::ascending},
      {"99999999999999999999", "0", VersionOrder::same},  // unreadable numbers count as 0
      {"", "", VersionOrder::same},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(compareStandardVersions(QString::fromUtf8(c.left), QString::fromUtf8(c.right)),
              c.order)
        << c.left << " vs " << c.right;
  }
}

TEST(UpgradeGateTest, PolicyFromEnvironment) {
  // Spaces around the value and its case are ignored, but a number other than 1 does not count as
  // yes.
  const std::pair<const char*, bool> cases[] = {
      {"1", true},   {"true", true}, {" Yes ", true}, {"ON", true}, {"2", false},
      {"no", false}, {"", false},    {"off", false},  {"0", false},
  };
  for (const auto& [value, enabled] : cases) {
    const QMap<QString, QString> env{
        {QStringLiteral("ORVANE_UPGRADE_GATE"), QString::fromUtf8(value)}};
    EXPECT_EQ(UpgradeGatePolicy::fromEnvironment(env).enabled, enabled) << value;
  }
  EXPECT_FALSE(UpgradeGatePolicy::fromEnvironment({}).enabled);
}

TEST(UpgradeGateTest, EvaluatesAgainstMinimumAndLatest) {
  const UpgradeGatePolicy on{true};
  const auto decision = evaluateUpgradeGate(QStringLiteral("1.4.0"), QStringLiteral("1.6.0"),
                                            QStringLiteral("1.5.0"), on);
  EXPECT_TRUE(decision.mustUpgrade);
  EXPECT_TRUE(decision.hasNewerVersion);
  EXPECT_EQ(decision.minimumSupportedVersion, QStringLiteral("1.5.0"));

  // A minimum made of spaces counts as no minimum, so nothing forces the upgrade, and the latest
  // version is trimmed before it is kept.
  const auto blankMinimum = evaluateUpgradeGate(QStringLiteral("1.4.0"), QStringLiteral(" 1.6.0 "),
                                                QStringLiteral("   "), on);
  EXPECT_FALSE(blankMinimum.mustUpgrade);
  EXPECT_FALSE(blankMinimum.minimumSupportedVersion);
  EXPECT_EQ(blankMinimum.latestVersion, QStringLiteral("1.6.0"));

  // A current version that cannot be read gives the disabled decision, although a minimum of 9 is
  // set.
  EXPECT_EQ(
      evaluateUpgradeGate(QStringLiteral("unknown"), QStringLiteral("9"), QStringLiteral("9"), on),
      UpgradeGateDecision::disabled());
  EXPECT_EQ(evaluateUpgradeGate(QStringLiteral("1.0"), QStringLiteral("9"), QStringLiteral("9"),
                                UpgradeGatePolicy{false}),
            UpgradeGateDecision::disabled());
  EXPECT_EQ(upgradeGateLogLine(QStringLiteral("1.4.0"), decision),
            QStringLiteral("client upgrade gate: current=1.4.0 min=1.5.0 latest=1.6.0 "
                           "mustUpgrade=true hasNewer=true"));
}

}  // namespace
}  // namespace orvane
