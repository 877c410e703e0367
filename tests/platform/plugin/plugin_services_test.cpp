/*
 * Checks which services the plug-in makes and when, and what it answers for a service the host
 * does not supply. The absent-service rows register a host without delivery, foreground, overlay
 * and hotkeys and compare the channel's answers. The other tests tell creation at registration
 * from creation on first use by the null pointers and counters in MemoryServices. The calls
 * recorded by the in-memory services then show the launch gate, the hand-over between the two
 * hotkey tables and what the updater learns of its host.
 */
#include <gtest/gtest.h>

#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/captured_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using testing::Answer;
using testing::HostSetup;
using testing::PlatformHarness;

// Searched for in the captured log as it stands. If the logged wording changes, the rows that
// expect a refusal fail, but the rows that expect none would pass without proving anything.
const QString kPrewarmRefused = QStringLiteral(
    "Orvane: 出货身份启动闸门未通过，不装热键 tap（处置见宿主壳 OrvaneShippingStartup）");

// Turns off all the services that HostSetup is able to leave out; the others remain available.
HostSetup withoutObservedServices() {
  HostSetup setup;
  setup.withDelivery = false;
  setup.withForeground = false;
  setup.withOverlay = false;
  setup.withHotkeys = false;
  return setup;
}

struct AbsentRow {
  const char* name;
  QString method;
  EncodableMap arguments;
  // Decides how the row is judged. With a pair, the answer must be an error with that code and
  // message and value is ignored; without one, the call must succeed with value.
  std::optional<std::pair<QString, QString>> refusal;
  // An empty map is the plain answer of a call that has nothing to report, so rows for such calls
  // leave this out.
  EncodableValue value = EncodableMap{};
};

// Test names show the row, not its bytes.
void PrintTo(const AbsentRow& row, std::ostream* out) {
  *out << row.name;
}

class AbsentServices : public ::testing::TestWithParam<AbsentRow> {};

TEST_P(AbsentServices, AnswerAsTheContractSays) {
  PlatformHarness harness(withoutObservedServices());
  const AbsentRow& row = GetParam();
  const Answer answer = harness.ask(row.method, row.arguments);
  if (row.refusal) {
    EXPECT_TRUE(answer.isError(row.refusal->first, row.refusal->second))
        << answer.error.code.toStdString() << ": " << answer.error.message.toStdString();
    // The refusals here carry an empty map as details, not null.
    EXPECT_EQ(answer.error.details, EncodableValue(EncodableMap{}));
  } else {
    EXPECT_EQ(answer.kind, Answer::Kind::value);
    EXPECT_EQ(answer.value, row.value);
  }
  // Holds for the hotkey rows too: asking for hotkeys on a host without the legacy service must
  // not bring the native table into being.
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
}

const std::pair<QString, QString> kOverlayUnavailable{"overlay_failed",
                                                      "overlay controller unavailable"};

// Several rows pin down which check comes first. overlayPresent with a valid mode meets the
// missing overlay, but without a mode it is refused for its argument, so the argument is checked
// first. overlayApplyStrings and overlayApplyTokens without arguments, and hotkeyApply with the
// number 3 as bindings, still report the missing service, so there the service is checked first.
// Hiding, level, origin, clearing and capture succeed with nothing behind them.
INSTANTIATE_TEST_SUITE_P(
    Rows, AbsentServices,
    ::testing::Values(
        AbsentRow{"foreground_app_is_null", "foregroundApp", {}, std::nullopt, EncodableValue()},
        AbsentRow{
            "clipboard_write",
            "clipboardWrite",
            {{"text", "x"}},
            std::pair<QString, QString>{"clipboard_failed", "pasteboard rejected the string"}},
        AbsentRow{"clipboard_checks_its_text_first",
                  "clipboardWrite",
                  {},
                  std::pair<QString, QString>{"invalid_argument", "text is required"}},
        AbsentRow{"paste",
                  "pasteIntoForeground",
                  {{"text", "x"}},
                  std::pair<QString, QString>{"inject_failed", "delivery service unavailable"}},
        AbsentRow{"can_deliver_text",
                  "canDeliverText",
                  {},
                  std::nullopt,
                  EncodableMap{{"status", "unknown"}}},
        AbsentRow{
            "overlay_present", "overlayPresent", {{"mode", "listening"}}, kOverlayUnavailable},
        AbsentRow{"overlay_present_checks_its_mode_first",
                  "overlayPresent",
                  {},
                  std::pair<QString, QString>{"invalid_argument", "mode is missing or unknown"}},
        AbsentRow{"overlay_strings_before_their_arguments",
                  "overlayApplyStrings",
                  {},
                  kOverlayUnavailable},
        AbsentRow{
            "overlay_tokens_before_their_arguments", "overlayApplyTokens", {}, kOverlayUnavailable},
        AbsentRow{"overlay_level", "overlaySetLevel", {{"level", 0.5}}, std::nullopt},
        AbsentRow{"overlay_level_checks_its_level_first",
                  "overlaySetLevel",
                  {},
                  std::pair<QString, QString>{"invalid_argument", "level is required"}},
        AbsentRow{"overlay_hide", "overlayHide", {}, std::nullopt},
        AbsentRow{"overlay_origin", "overlaySetOrigin", {{"x", 1}, {"y", 2}}, std::nullopt},
        AbsentRow{"overlay_origin_checks_first",
                  "overlaySetOrigin",
                  {{"x", 1}},
                  std::pair<QString, QString>{"invalid_argument", "x and y must be sent together"}},
        AbsentRow{"hotkey_apply_before_its_arguments",
                  "hotkeyApply",
                  {{"bindings", 3}},
                  std::pair<QString, QString>{"hotkey_failed", "hotkey service unavailable"}},
        AbsentRow{"hotkey_clear", "hotkeyClear", {}, std::nullopt},
        AbsentRow{"hotkey_start_capture", "hotkeyStartCapture", {}, std::nullopt},
        AbsentRow{"hotkey_stop_capture", "hotkeyStopCapture", {}, std::nullopt},
        AbsentRow{
            "hotkey_health",
            "hotkeyHealth",
            {},
            std::nullopt,
            EncodableMap{{"voiceInput", false}, {"meeting", false}, {"quickCapture", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginServicesTest, RegistrationStartsTheObservedServicesOnly) {
  PlatformHarness harness;
  // Fatal checks, because a null pointer would crash the expectations that follow.
  ASSERT_NE(harness.services.delivery, nullptr);
  ASSERT_NE(harness.services.overlay, nullptr);
  ASSERT_NE(harness.services.foreground, nullptr);
  EXPECT_TRUE(harness.services.foreground->started);
  // The whole list is compared, so registration may ask the legacy table for this one thing and
  // nothing more.
  EXPECT_EQ(harness.services.hotkeys->calls, QStringList{"observeSessionChanges"});
  // A null pointer here means that the factory has not run: these services wait for the first call
  // that needs them.
  EXPECT_EQ(harness.services.settings, nullptr);
  EXPECT_EQ(harness.services.updater, nullptr);
  EXPECT_EQ(harness.services.appShell, nullptr);
  EXPECT_EQ(harness.services.transcoder, nullptr);
  EXPECT_EQ(harness.services.systemAudio, nullptr);
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
}

// One kind of host at launch. The decision is what the gate would say if asked, and
// gateEvaluations tells whether it is asked at all.
struct PrewarmCase {
  const char* name;
  std::optional<QString> identifier;
  LaunchDecision decision;
  int gateEvaluations;
  bool refusalLogged;
};

// Test names show the row, not its bytes.
void PrintTo(const PrewarmCase& row, std::ostream* out) {
  *out << row.name;
}

class Prewarm : public ::testing::TestWithParam<PrewarmCase> {};

// The application owns the shortcut table here, so no launch creates the native table, and
// the legacy table the application registers is left alone.
TEST_P(Prewarm, NeverCreatesTheNativeTable) {
  // Must exist before the harness, because the refusal is logged while the plug-in is being
  // registered.
  test::CapturedLog log(LogLevel::fine);
  HostSetup setup;
  setup.bundleIdentifier = GetParam().identifier;
  setup.launchDecision = GetParam().decision;
  PlatformHarness harness(setup);
  EXPECT_EQ(harness.services.launch->evaluations, GetParam().gateEvaluations);
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 0);
  EXPECT_FALSE(harness.services.hotkeys->calls.contains("installEmptyTable"));
  // Exactly one line for a refusal and none otherwise, so a message logged twice fails as well.
  EXPECT_EQ(log.lines().filter(kPrewarmRefused).size(), GetParam().refusalLogged ? 1 : 0);
}

// The first two rows carry a refusing decision on purpose: with zero evaluations it must have no
// effect, and nothing is logged. The three shipping rows share an identifier and are asked once
// each, and both kinds of refusal lead to the same message.
INSTANTIATE_TEST_SUITE_P(
    Hosts, Prewarm,
    ::testing::Values(
        PrewarmCase{"no_identifier", std::nullopt, LaunchDecision::refuseCoexistence, 0, false},
        PrewarmCase{"development_host", "com.dravik.orvane", LaunchDecision::refuseAssembly, 0,
                    false},
        PrewarmCase{"shipping_proceeds", "com.dravik.kolvar", LaunchDecision::proceed, 1, false},
        PrewarmCase{"shipping_refused_coexistence", "com.dravik.kolvar",
                    LaunchDecision::refuseCoexistence, 1, true},
        PrewarmCase{"shipping_refused_assembly", "com.dravik.kolvar",
                    LaunchDecision::refuseAssembly, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginServicesTest, TheNativeTableTakesOverFromTheLegacyTableOnce) {
  HostSetup setup;
  setup.shiftHeldAtLaunch = true;
  PlatformHarness harness(setup);
  // Registration has already left a call in the list; clearing it leaves just the calls of the
  // take-over.
  harness.services.hotkeys->calls.clear();
  // Asked twice, so that a second creation or a repeated hand-over would show in the count and the
  // call list below.
  harness.ask("hotkeyReadBindings");
  harness.ask("hotkeyReadBindings");
  EXPECT_EQ(harness.services.nativeShortcutsCreated, 1);
  // The order is part of the check: the legacy table is emptied, then its monitor is brought in
  // line, and the health goes out last.
  EXPECT_EQ(harness.services.hotkeys->calls,
            (QStringList{"installEmptyTable", "syncMonitor", "emitHealthIfChanged"}));
  // The flag set in the host's setup has travelled through the launch state into the native
  // table's factory.
  EXPECT_TRUE(harness.services.nativeShortcuts->shiftHeldAtLaunch);

  // The permission snapshot asks the table whether key observation is wanted.
  EXPECT_FALSE(harness.services.permissions->inputMonitoringRequired());
  // The contrasting case: shift is not held and the bindings are reset over the channel, after
  // which observation is wanted.
  HostSetup plain;
  PlatformHarness other(plain);
  other.ask("hotkeyResetBindings");
  EXPECT_TRUE(other.services.permissions->inputMonitoringRequired());
}

TEST(PluginServicesTest, LazyServicesAreMadeOnceFromTheHostsIdentity) {
  HostSetup setup;
  setup.bundleIdentifier = QStringLiteral("com.dravik.kolvar");
  setup.bundleInformation = EncodableMap{{"CFBundleDisplayName", "Kolvar"}};
  PlatformHarness harness(setup);
  // The repeated call must find the existing updater; both its creation and its start are counted
  // below.
  harness.ask("updaterState");
  harness.ask("updaterState");
  harness.ask("windowChromeState");
  EXPECT_EQ(harness.services.updatersCreated, 1);
  EXPECT_EQ(harness.services.updater->probingStarts, 1);
  // The host kind follows from the bundle identifier. The information and the identifier
  // themselves are passed on unchanged.
  EXPECT_EQ(harness.services.updater->hostKind, OrvaneHostKind::shipping);
  EXPECT_EQ(harness.services.updater->information, setup.bundleInformation);
  EXPECT_EQ(harness.services.appShell->domain, setup.bundleIdentifier);

  // A host without an identifier counts as a development host.
  PlatformHarness development;
  development.ask("updaterState");
  EXPECT_EQ(development.services.updater->hostKind, OrvaneHostKind::devHost);
}

TEST(PluginServicesTest, UpdaterAnswersNotConfiguredAndPassesItsArguments) {
  PlatformHarness harness;
  // This call also creates the updater, so the pointer used next is no longer null.
  EXPECT_TRUE(harness.ask("updaterCheckNow")
                  .isError("updater_failed",
                           "the updater is not configured: the build information declares no "
                           "update feed address (LumethUpdateFeedURL)"));
  harness.services.updater->configured = true;
  // A readable false makes the check a probe. The word in the next call cannot be read as a
  // boolean, and the check then counts as the user's.
  harness.ask("updaterCheckNow", EncodableMap{{"userInitiated", false}});
  harness.ask("updaterCheckNow", EncodableMap{{"userInitiated", "perhaps"}});
  // The text yes is accepted as true. The word beta in the next call is not a boolean, and here
  // there is no default to fall back on, so the call is refused.
  harness.ask("updaterChannelDidChange", EncodableMap{{"betaEnabled", "yes"}});
  EXPECT_TRUE(harness.ask("updaterChannelDidChange", EncodableMap{{"betaEnabled", "beta"}})
                  .isError("invalid_argument", "betaEnabled is required"));
  // Three entries for five calls: neither the check made before configuration nor the refused
  // channel change is recorded.
  EXPECT_EQ(harness.services.updater->calls,
            (QStringList{"checkNow:probe", "checkNow:user", "channel:beta"}));
}

}  // namespace
}  // namespace orvane::platform
