// The shipping launch checks over a fake gate and fake preferences: who runs them, the two
// refusals with their exact texts, the Shift latch, when the Fn suppressor is armed and the
// Fn-setting restore runs.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "host/shipping_startup.h"
#include "tests/host/fake_launch_environment.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

using Kind = LaunchGateOutcome::Kind;

struct PrepareRow {
  const char* name;
  std::function<void(FakeLaunchEnvironment&)> setUp;
  QStringList arguments;
  bool checked;
  std::optional<QString> refusalTitle;
  int shiftSamples;
  bool fnArmed;
};

class PrepareTest : public ::testing::TestWithParam<PrepareRow> {};

TEST_P(PrepareTest, RunsTheChecksOfTheIdentity) {
  const PrepareRow& row = GetParam();
  FakeLaunchEnvironment environment;
  if (row.setUp)
    row.setUp(environment);
  QStringList arguments{QStringLiteral("/opt/orvane/bin/Orvane")};
  arguments += row.arguments;

  const PrepareOutcome outcome = shipping_startup::prepare(environment, arguments);

  EXPECT_EQ(outcome.checked, row.checked);
  EXPECT_EQ(outcome.refusal.has_value(), row.refusalTitle.has_value());
  if (outcome.refusal && row.refusalTitle) {
    EXPECT_EQ(outcome.refusal->title, *row.refusalTitle);
  }
  EXPECT_EQ(environment.shiftSamples, row.shiftSamples);
  EXPECT_EQ(outcome.fnSuppressorArmed, row.fnArmed);
  EXPECT_EQ(environment.armedFor.size(), row.fnArmed ? 1u : 0u);
  if (row.fnArmed && !environment.armedFor.empty()) {
    EXPECT_EQ(environment.armedFor.front(), std::chrono::milliseconds(1000));
  }
  if (!row.checked) {
    EXPECT_EQ(environment.gateEvaluations, 0);
  }
  // The Fn-setting restore runs once on every shipping launch that goes on, armed or not.
  EXPECT_EQ(environment.restores, row.checked && !row.refusalTitle ? 1 : 0);
}

const QString kRunning = QStringLiteral("Orvane 已经在运行");
const QString kAssembly = QStringLiteral("这个构建不能以正式身份运行");

INSTANTIATE_TEST_SUITE_P(
    Launches, PrepareTest,
    ::testing::Values(
        PrepareRow{"devHostRunsNothing",
                   [](auto& e) { e.shipping = false; },
                   {},
                   false,
                   std::nullopt,
                   0,
                   false},
        PrepareRow{"devHostIgnoresARefusingGate",
                   [](auto& e) {
                     e.shipping = false;
                     e.gate = {Kind::refuseCoexistence, {4242}, {}};
                   },
                   {},
                   false,
                   std::nullopt,
                   0,
                   false},
        PrepareRow{"otherCopyRefuses",
                   [](auto& e) {
                     e.gate = {Kind::refuseCoexistence, {4242}, {}};
                   },
                   {},
                   true,
                   kRunning,
                   0,
                   false},
        PrepareRow{"missingMethodsRefuse",
                   [](auto& e) {
                     e.gate = {Kind::refuseAssembly, {}, {"settingsSnapshot", "hotkeyEndCapture"}};
                   },
                   {},
                   true,
                   kAssembly,
                   0,
                   false},
        PrepareRow{"proceedArmsTheFnStep", {}, {}, true, std::nullopt, 1, true},
        PrepareRow{"noLanguage",
                   [](auto& e) { e.strings.erase(QStringLiteral("lumeth.ui.language")); },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"emptyLanguage",
                   [](auto& e) { e.strings[QStringLiteral("lumeth.ui.language")] = QString(); },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchArgumentFirst",
                   {},
                   {"--orvane-relaunch-7", "--verbose"},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchArgumentLast",
                   {},
                   {"--verbose", "--orvane-relaunch-"},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchTextInsideAnArgument",
                   {},
                   {"x--orvane-relaunch-1"},
                   true,
                   std::nullopt,
                   1,
                   true},
        PrepareRow{"killSwitch",
                   [](auto& e) { e.flags[QStringLiteral("lumeth.shortcuts.disable-tap")] = true; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{
            "shiftHeld", [](auto& e) { e.shiftHeld = true; }, {}, true, std::nullopt, 1, false},
        PrepareRow{"storedTableWithoutFn",
                   [](auto& e) { e.involvesFn = false; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"storedTableWithFn",
                   [](auto& e) { e.involvesFn = true; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchRefusal, CoexistenceNamesTheOtherCopiesJoinedByCommaAndSpace) {
  EXPECT_EQ(
      shipping_startup::coexistenceRefusal({4242, 17}).message,
      QStringLiteral("这台电脑上已经有一个 Orvane 正在运行（进程 4242, 17）。两个副本会争抢同一份"
                     "登录凭证与同一个键盘快捷键，结果是两边都被登出、同一次按键触发两次。\n\n"
                     "请先退出正在运行的那一个，再重新打开。"));
}

TEST(LaunchRefusal, AssemblyNamesTheMissingMethodsInListOrder) {
  const LaunchRefusal refusal = shipping_startup::assemblyRefusal(
      {QStringLiteral("settingsSnapshot"), QStringLiteral("hotkeyEndCapture")});
  EXPECT_TRUE(refusal.message.startsWith(
      QStringLiteral("原生层缺少正式身份必需的方法：settingsSnapshot, hotkeyEndCapture。\n\n"
                     "继续运行会静默降级：偏好会落回 settings.json（正式版读不到），快捷键会落回"
                     "无法表达 Fn 的格式。已停止启动。\n\n")))
      << refusal.message.toStdString();
  // The closing sentence for developers is one paragraph.
  EXPECT_EQ(refusal.message.count(QStringLiteral("\n\n")), 2);
}

TEST(LaunchRefusal, TeardownStopsTheSuppressorOnShippingOnly) {
  FakeLaunchEnvironment shipping;
  shipping_startup::teardown(shipping);
  EXPECT_EQ(shipping.stops, 1);
  FakeLaunchEnvironment development;
  development.shipping = false;
  shipping_startup::teardown(development);
  EXPECT_EQ(development.stops, 0);
}

struct AlertRow {
  const char* name;
  LaunchRefusal refusal;
};

class RefusalAlertTest : public ::testing::TestWithParam<AlertRow> {};

TEST_P(RefusalAlertTest, IsCriticalWithTheOneQuitButton) {
  const AlertRow& row = GetParam();
  std::unique_ptr<QMessageBox> alert = shipping_startup::refusalAlert(row.refusal);
  EXPECT_EQ(alert->icon(), QMessageBox::Critical);
  EXPECT_EQ(alert->text(), row.refusal.title);
  EXPECT_EQ(alert->informativeText(), row.refusal.message);
  ASSERT_EQ(alert->buttons().size(), 1);
  EXPECT_EQ(alert->buttons().front()->text(), QStringLiteral("退出"));
  EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      << "the running copy's window would cover it";

  ScreenshotRunner runner;
  const QSize size = alert->sizeHint();
  const QString file = runner.capture(*alert, size, QStringLiteral("host-refusal"),
                                      QString::fromLatin1(row.name), LumethUILanguage::zhHans);
  EXPECT_FALSE(file.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalAlertTest,
    ::testing::Values(AlertRow{"coexistence", shipping_startup::coexistenceRefusal({4242})},
                      AlertRow{"assembly", shipping_startup::assemblyRefusal(
                                               {"settingsSnapshot", "hotkeyEndCapture"})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
