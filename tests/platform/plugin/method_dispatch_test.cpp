/*
 * Sends platform method calls through a test harness and checks how they are dispatched: which
 * names exist, in which order they are reported, how arguments are read and when the reply comes.
 * Calls go in by different routes: harness.ask() yields the raw answer with its kind, value or
 * error, while the platform facade turns a refusal into an OrvanePlatformException. One table of
 * calls serves both the order check and the run of each method, so a new method needs an entry
 * there.
 */
#include <gtest/gtest.h>

#include "core/src/ports/orvane_platform_exception.h"
#include "engine/src/method_codec.h"
#include "platform/src/channel/orvane_contract.h"
#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using testing::Answer;
using testing::PlatformHarness;

// Every method with arguments that pass its checks, in the order "capabilities" lists them.
const std::vector<std::pair<QString, EncodableMap>>& minimalCalls() {
  // Order matters: the names are compared with the reported list position by position, and the
  // calls later run in this order on one harness, so a call meets the state that earlier ones
  // left, for instance settingsRemove after settingsSet. The reminder date lies in 2099 to stay
  // ahead of the clock.
  static const std::vector<std::pair<QString, EncodableMap>> calls = {
      {"contractVersion", {}},
      {"systemInfo", {}},
      {"buildConfig", {}},
      {"appPaths", {}},
      {"revealInFileManager", {{"path", "/tmp/a.txt"}}},
      {"openUrl", {{"url", "https://example.com"}}},
      {"saveTextFile", {{"suggestedName", "a.txt"}, {"text", ""}}},
      {"permissionSnapshot", {}},
      {"requestPermission", {{"kind", "microphone"}}},
      {"openPermissionSettings", {{"kind", "systemAudioCapture"}}},
      {"foregroundApp", {}},
      {"clipboardWrite", {{"text", ""}}},
      {"pasteIntoForeground", {{"text", "hello"}}},
      {"canDeliverText", {}},
      {"overlayPresent", {{"mode", "listening"}}},
      {"overlaySetLevel", {{"level", 0.5}}},
      {"overlayHide", {}},
      {"overlaySetOrigin", {}},
      {"hotkeyApply", {{"bindings", EncodableList{}}}},
      {"hotkeyClear", {}},
      {"hotkeyHealth", {}},
      {"hotkeyStartCapture", {}},
      {"hotkeyStopCapture", {}},
      {"hotkeyLabelForKey", {{"key", "KeyA"}}},
      {"capabilities", {}},
      {"settingsSnapshot", {{"keys", EncodableList{"lumeth.appearance"}}}},
      {"settingsSet", {{"key", "lumeth.appearance"}, {"type", "string"}, {"value", "dark"}}},
      {"settingsRemove", {{"key", "lumeth.appearance"}}},
      {"settingsWrite", {{"writes", EncodableList{EncodableMap{{"key", "lumeth.appearance"}}}}}},
      {"settingsSynchronize", {}},
      {"hotkeyOwnership", {}},
      {"hotkeyReadBindings", {}},
      {"hotkeySetChordRef", {{"intent", "meeting"}, {"ref", EncodableValue()}}},
      {"hotkeyPresetOptions", {{"intent", "meeting"}}},
      {"hotkeyResetBindings", {}},
      {"hotkeyBeginCapture", {{"intent", "meeting"}}},
      {"hotkeyEndCapture", {}},
      {"updaterState", {}},
      {"updaterCheckNow", {}},
      {"updaterChannelDidChange", {{"betaEnabled", false}}},
      {"statusItemApply", {{"symbolName", "waveform"}}},
      {"statusItemDestroy", {}},
      {"appMenuApply", {{"items", EncodableMap{{"settings", "Settings…"}}}}},
      {"setNativeUiLanguage", {{"language", "en"}}},
      {"windowChromeState", {}},
      {"transcodeToFlac", {{"sourcePath", "/tmp/a.wav"}, {"targetDirectory", "/tmp/out"}}},
      {"reminderStatus", {}},
      {"reminderRequestPermission", {}},
      {"reminderOpenSettings", {}},
      {"reminderSchedule",
       {{"id", "0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01"},
        {"title", "Call back"},
        {"at", "2099-01-02T03:04:05.000Z"}}},
      {"reminderCancel", {{"id", "0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01"}}},
      {"reminderSnapshot", {}},
      {"overlayApplyStrings", {{"strings", EncodableMap{{"finish", "Finish"}}}}},
      {"overlayApplyTokens", {{"tokens", EncodableMap{}}, {"dark", true}}},
      {"systemAudioStart", {{"path", "/tmp/system.wav"}}},
      {"systemAudioPause", {}},
      {"systemAudioResume", {}},
      {"systemAudioStop", {}},
      {"systemAudioCancel", {}},
  };
  return calls;
}

TEST(MethodDispatchTest, CapabilitiesListTheDispatchTableInOrder) {
  PlatformHarness harness;
  const Answer answer = harness.ask("capabilities");
  QStringList listed;
  const EncodableValue methods = answer.value.toMap().value("methods");
  for (const EncodableValue& name : methods.toList())
    listed << name.toString();

  QStringList table;
  for (const auto& [name, arguments] : minimalCalls())
    table << name;
  // The reported list is held against two others, the contract's own and the test's table, so a
  // method added to one alone shows up.
  EXPECT_EQ(listed, OrvaneContract::implementedMethods());
  EXPECT_EQ(listed, table);
  // An assertion, because the index and the first and last entries below need a full list.
  ASSERT_EQ(listed.size(), 59);
  EXPECT_EQ(listed.first(), "contractVersion");
  EXPECT_EQ(listed[24], "capabilities");
  EXPECT_EQ(listed.last(), "systemAudioCancel");

  const PlatformCapabilities capabilities = awaitTask(harness.platform().loadCapabilities());
  EXPECT_TRUE(capabilities.declared);
  EXPECT_EQ(capabilities.version, 2);
  // The names are compared as a set, so order plays no part here.
  EXPECT_EQ(capabilities.methods, QSet<QString>(table.begin(), table.end()));
}

TEST(MethodDispatchTest, EveryDeclaredMethodRunsWithMinimalArgumentsThroughTheFacade) {
  PlatformHarness harness;
  for (const auto& [name, arguments] : minimalCalls()) {
    SCOPED_TRACE(name.toStdString());
    try {
      awaitTask(harness.platform().invokeMap(name, arguments));
    } catch (const OrvanePlatformException& failure) {
      // A service may refuse (the in-memory updater has no feed); the method itself exists and
      // its arguments pass.
      EXPECT_NE(failure.code(), "not_supported") << failure.toString().toStdString();
      EXPECT_NE(failure.code(), "invalid_argument") << failure.toString().toStdString();
    }
  }
}

TEST(MethodDispatchTest, NamesMatchExactly) {
  PlatformHarness harness;
  // The names differ from real ones in case or by a leading or trailing space, so neither case
  // folding nor trimming may take place. The empty name is unknown too.
  for (const char* name : {"ContractVersion", "contractversion", "CAPABILITIES", "overlaypresent",
                           " hotkeyHealth", "systemAudioCancel ", "Reminderstatus", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(harness.ask(name).kind, Answer::Kind::notImplemented);
  }
  // Through the facade an unimplemented name is an exception and not an answer, so getting past
  // the call is the failure.
  try {
    awaitTask(harness.platform().invokeMap("ContractVersion"));
    ADD_FAILURE() << "a wrongly cased name was answered";
  } catch (const OrvanePlatformException& failure) {
    EXPECT_EQ(failure.code(), "not_supported");
  }
}

TEST(MethodDispatchTest, ContractVersionIgnoresItsArguments) {
  PlatformHarness harness;
  // The last of the arguments carries version 3 and the reply is still 2.
  const EncodableValue expected = EncodableMap{{"version", 2}};
  for (const EncodableValue& arguments :
       {EncodableValue(), EncodableValue(EncodableList{1, 2}), EncodableValue("x"),
        EncodableValue(EncodableMap{{"version", 3}})}) {
    EXPECT_EQ(harness.ask("contractVersion", arguments).value, expected);
  }
}

TEST(MethodDispatchTest, ArgumentsThatAreNotAMapReadAsNone) {
  PlatformHarness harness;
  const Answer answer =
      harness.ask("openUrl", EncodableList{EncodableMap{{"url", "https://example.com"}}});
  // The url inside the list is not searched for; the empty map in the details shows what the
  // arguments were read as.
  EXPECT_TRUE(answer.isError("invalid_argument", "url is required"));
  EXPECT_EQ(answer.error.details, EncodableValue(EncodableMap{}));
  // The refusal comes before the system service is called.
  EXPECT_TRUE(harness.services.system->calls.isEmpty());
  // Without required arguments a method runs normally.
  EXPECT_EQ(harness.ask("hotkeyOwnership", EncodableList{}).value,
            EncodableValue(EncodableMap{{"owner", "native"}}));
}

// Replies reach the sender in the order they are given, so a call answered later than one
// sent after it was not answered at once.
QStringList replyOrder(PlatformHarness& harness, const QStringList& methods) {
  // Shared with each reply callback, so a reply that arrives after the wait has given up still
  // writes to a live list.
  auto order = std::make_shared<QStringList>();
  for (const QString& method : methods) {
    // The calls go out back to back, and the wait for replies starts only after the last one is
    // sent.
    harness.engine().applicationMessenger().send(
        OrvanePlatform::kMethodChannelName, engine::encodeMethodCall({method, {}}),
        [order, method](const QByteArray&) { *order << method; });
  }
  // A missing reply is reported here without stopping, and the short list then fails the caller's
  // comparison as well.
  EXPECT_TRUE(orvane::testing::runEventsUntil([&] { return order->size() == methods.size(); }));
  return *order;
}

TEST(MethodDispatchTest, EveryReminderNameIsAnsweredLaterByTheReminderHandler) {
  PlatformHarness harness;
  // reminderStatus is sent first but answered second. If both were answered at once, the replies
  // would come back in the order sent.
  EXPECT_EQ(replyOrder(harness, {"reminderStatus", "hotkeyOwnership"}),
            (QStringList{"hotkeyOwnership", "reminderStatus"}));
  // An unknown name with the same prefix takes the late route too, so the delay does not depend on
  // the name being a known method. It still ends as not implemented.
  EXPECT_EQ(replyOrder(harness, {"reminderNoSuchThing", "hotkeyOwnership"}),
            (QStringList{"hotkeyOwnership", "reminderNoSuchThing"}));
  EXPECT_EQ(harness.ask("reminderNoSuchThing").kind, Answer::Kind::notImplemented);
  // With nothing scheduled both lists are present and empty.
  EXPECT_EQ(
      harness.ask("reminderSnapshot").value,
      EncodableValue(EncodableMap{{"pending", EncodableList{}}, {"delivered", EncodableList{}}}));
}

}  // namespace
}  // namespace orvane::platform
