// The application's hot-key adapters over a native side played by the test.
#include <gtest/gtest.h>

#include <QMap>
#include <vector>

#include "bridge/src/adapters/platform_hotkeys.h"
#include "bridge/src/adapters/platform_native_shortcut_table.h"
#include "engine/src/engine.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using orvane::testing::drainEvents;

// Answers each method from `answers` (an empty map otherwise), or fails it when its name is
// in `failing`; records every call; sends events on request.
class FakeNativeSide {
 public:
  // Both handlers capture this, so the object must stay at the address where it was built.
  explicit FakeNativeSide(engine::Engine& engine)
      : methods_(engine.nativeMessenger(), QString::fromLatin1(OrvanePlatform::kMethodChannelName)),
        events_(engine.nativeMessenger(), QString::fromLatin1(OrvanePlatform::kEventChannelName)) {
    methods_.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) {
          // The call is recorded before it is answered, so refused calls can be looked up too.
          calls.push_back({call.method, call.arguments});
          // A name in failing wins over a prepared answer. A test can therefore make a method fail
          // without removing the answer it set earlier.
          if (failing.contains(call.method))
            result.error("hotkey_failed", "refused");
          else
            result.success(answers.value(call.method, EncodableMap{}));
        });
    // sink_ stays null until the application side starts to listen on the event channel.
    events_.setStreamHandler({[this](const EncodableValue&, engine::EventSink sink) {
                                sink_ = std::make_unique<engine::EventSink>(sink);
                              },
                              {}});
  }
  // Needs sink_ to be set, which the fixture's constructor sees to. The loop is drained before
  // returning, so a test can check the effect on the next line.
  void send(const EncodableMap& event) {
    sink_->success(event);
    drainEvents();
  }
  // Gives the arguments of the first recorded call with this name, even when later ones exist, and
  // a null value when there was none.
  EncodableValue argumentsOf(const QString& method) const {
    for (const auto& [name, arguments] : calls)
      if (name == method)
        return arguments;
    return {};
  }

  QMap<QString, EncodableValue> answers;
  QStringList failing;
  std::vector<std::pair<QString, EncodableValue>> calls;

 private:
  engine::MethodChannel methods_;
  engine::EventChannel events_;
  std::unique_ptr<engine::EventSink> sink_;
};

class PlatformHotkeysTest : public ::testing::Test {
 protected:
  // Asking for the events makes the platform listen, and the drain lets that request reach the
  // fake, which then stores its sink. Without both steps the first send() would dereference a null
  // pointer.
  PlatformHotkeysTest() {
    platform.events();  // listen before anything is sent
    drainEvents();
  }
  static HotkeyBinding binding(ShortcutIntent intent, const char* key, HotkeyModifiers modifiers) {
    return {intent, {QString::fromUtf8(key), modifiers}};
  }
  static EncodableMap result(const char* intent, const char* status) {
    return {{"intent", intent}, {"status", status}};
  }

  // The order of these members matters: the fake and the platform are built on the engine, and the
  // hot keys on the platform. Destruction runs the other way round, so the engine goes last.
  engine::Engine engine;
  FakeNativeSide native{engine};
  OrvanePlatform platform{engine.applicationMessenger()};
  PlatformHotkeys hotkeys{platform};
};

TEST_F(PlatformHotkeysTest, ApplySendsTheWireAndReadsTheStatusWords) {
  using M = HotkeyModifier;
  // The reply holds two irregular rows. "already_in_use" is not a status word the adapter knows,
  // so it reads as an unknown failure that keeps its detail. The second row for voiceInput does
  // not replace the first, so "conflict" is not reported.
  native.answers[QStringLiteral("hotkeyApply")] = EncodableMap{
      {"results",
       EncodableList{
           result("voiceInput", "registered"),
           EncodableMap{{"intent", "meeting"}, {"status", "already_in_use"}, {"detail", "held"}},
           result("voiceInput", "conflict")}}};
  // Four bindings give three results. AltRight passes without a modifier, while Space without one
  // is refused before the call and still gets a result, with the detail "modifier_required".
  const QList<HotkeyRegistrationResult> results = awaitTask(hotkeys.apply(
      {binding(ShortcutIntent::voiceInput, "AltRight", {}),
       binding(ShortcutIntent::meeting, "KeyM", {M::shift, M::meta, M::control, M::alt}),
       binding(ShortcutIntent::quickCapture, "Space", {}),
       binding(ShortcutIntent::voiceInput, "KeyV", {M::alt})}));
  const EncodableList sent = native.argumentsOf(QStringLiteral("hotkeyApply"))
                                 .toMap()
                                 .value(QStringLiteral("bindings"))
                                 .toList();
  ASSERT_EQ(sent.size(), 2u);  // quick capture refused here, the second voice input dropped
  EXPECT_EQ(sent[0],
            EncodableValue(EncodableMap{
                {"intent", "voiceInput"}, {"key", "AltRight"}, {"modifiers", EncodableList{}}}));
  // The modifiers go out in the fixed order control, alt, shift, meta, whatever order the binding
  // was written in.
  EXPECT_EQ(sent[1].toMap().value(QStringLiteral("modifiers")),
            EncodableValue(EncodableList{"control", "alt", "shift", "meta"}));
  EXPECT_EQ(results, (QList<HotkeyRegistrationResult>{
                         {ShortcutIntent::voiceInput, HotkeyRegistrationStatus::registered, {}, {}},
                         {ShortcutIntent::meeting,
                          HotkeyRegistrationStatus::unknownFailure,
                          QStringLiteral("held"),
                          {}},
                         {ShortcutIntent::quickCapture,
                          HotkeyRegistrationStatus::unsupportedShape,
                          QStringLiteral("modifier_required"),
                          {}}}));

  // An intent the native side does not answer for.
  native.answers[QStringLiteral("hotkeyApply")] = EncodableMap{{"results", EncodableList{}}};
  // A binding that was sent but not answered still gets a result, so a caller does not have to
  // look for gaps: it is an unknown failure with the detail "missing_result".
  EXPECT_EQ(awaitTask(hotkeys.apply({binding(ShortcutIntent::meeting, "KeyM", {M::alt})})),
            (QList<HotkeyRegistrationResult>{{ShortcutIntent::meeting,
                                              HotkeyRegistrationStatus::unknownFailure,
                                              QStringLiteral("missing_result"),
                                              {}}}));
}

TEST_F(PlatformHotkeysTest, RepeatedTriggersAreDroppedUntilTheTableChanges) {
  QList<HotkeyTrigger> delivered;
  QObject::connect(&hotkeys, &HotkeyPort::triggered,
                   [&](const HotkeyTrigger& trigger) { delivered << trigger; });
  // The gap is measured from the last delivered trigger, not from the last received one. 1100
  // comes 100 after 1000 and is dropped. 1160 comes 60 after the dropped one but 160 after 1000,
  // so it is delivered.
  for (const qint64 timestamp : {1000, 1100, 1160})
    native.send({{"type", "hotkeyTriggered"}, {"intent", "meeting"}, {"timestamp", timestamp}});
  EXPECT_EQ(delivered, (QList<HotkeyTrigger>{{ShortcutIntent::meeting, 1000},
                                             {ShortcutIntent::meeting, 1160}}));
  // Clearing the table also forgets the last trigger: 1170 is just 10 after 1160 and still gets
  // through as the third.
  awaitTask(hotkeys.clear());
  native.send({{"type", "hotkeyTriggered"}, {"intent", "meeting"}, {"timestamp", 1170}});
  EXPECT_EQ(delivered.size(), 3);
}

TEST_F(PlatformHotkeysTest, LabelsFallBackToTheBuiltInTable) {
  // A label made of blanks counts as no label, so the built-in table supplies "Q".
  native.answers[QStringLiteral("hotkeyLabelForKey")] = EncodableMap{{"label", "  "}};
  EXPECT_EQ(awaitTask(hotkeys.labelForKey(QStringLiteral("KeyQ"))), u"Q");
  // A refused call falls back in the same way instead of failing the task. The blank answer is
  // still set, but failing is looked at first.
  native.failing << QStringLiteral("hotkeyLabelForKey");
  EXPECT_EQ(awaitTask(hotkeys.labelForKey(QStringLiteral("PageUp"))), u"Page Up");
}

TEST_F(PlatformHotkeysTest, CaptureStreamsUntilCancelledAndAFailedStartEndsIt) {
  QList<HotkeyCaptureEvent> events;
  int ended = 0;
  QStringList failures;
  QObject::connect(&hotkeys, &HotkeyPort::captureEvent,
                   [&](const HotkeyCaptureEvent& event) { events << event; });
  QObject::connect(&hotkeys, &HotkeyPort::captureEnded, [&] { ++ended; });
  QObject::connect(&hotkeys, &HotkeyPort::captureFailed,
                   [&](const QString& error) { failures << error; });

  // Starting a capture hands back nothing to await, so the loop is drained to let the start go
  // through before events are sent.
  hotkeys.startCapture();
  drainEvents();
  native.send({{"type", "hotkeyCapture"},
               {"kind", "keyDown"},
               {"key", "KeyA"},
               {"modifiers", EncodableList{"control"}},
               {"isRepeat", false}});
  // A cancel is delivered as an event and also ends the capture, which raises ended to 1.
  native.send({{"type", "hotkeyCapture"}, {"kind", "cancelled"}, {"modifiers", EncodableList{}}});
  // This key arrives after the end and must not be delivered, so the event count stays at 2.
  native.send({{"type", "hotkeyCapture"}, {"kind", "keyDown"}, {"key", "KeyB"}});
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0], (HotkeyCaptureEvent{HotkeyCaptureEventKind::keyDown,
                                           QStringLiteral("KeyA"),
                                           {HotkeyModifier::control},
                                           false}));
  EXPECT_EQ(events[1].kind, HotkeyCaptureEventKind::cancelled);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(hotkeys.isCapturing());

  // A refused start reports the failure and then counts as an ended capture, so a listener that
  // resets itself on captureEnded needs no second path.
  native.failing << QStringLiteral("hotkeyStartCapture");
  hotkeys.startCapture();
  // The failures are checked without another wait, so captureFailed has to be out by the time the
  // second captureEnded has been seen.
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return ended == 2; }));
  EXPECT_EQ(failures.size(), 1);
  EXPECT_FALSE(hotkeys.isCapturing());
}

// Only the exact owner "native" leads to a claim. Another owner, a missing one and a refused call
// all give false, and the refusal does not surface as an error.
TEST_F(PlatformHotkeysTest, OwnershipIsClaimedOnlyByTheNativeOwner) {
  struct Case {
    const char* name;
    std::optional<EncodableMap> answer;  // none: the call fails
    bool claims;
  };
  const Case cases[] = {{"native", EncodableMap{{"owner", "native"}}, true},
                        {"another owner", EncodableMap{{"owner", "legacy"}}, false},
                        {"no owner", EncodableMap{}, false},
                        {"a failing call", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Names left over from an earlier round would override the answer set for this one.
    native.failing.clear();
    if (c.answer)
      native.answers[QStringLiteral("hotkeyOwnership")] = *c.answer;
    else
      native.failing << QStringLiteral("hotkeyOwnership");
    EXPECT_EQ(awaitTask(PlatformNativeShortcutTable::claimsNativeOwnership(platform)), c.claims);
  }
}

TEST_F(PlatformHotkeysTest, NativeTableSendsItsCallsAndRelaysOutcomes) {
  PlatformNativeShortcutTable table(platform);
  QList<NativeCaptureEvent> outcomes;
  QObject::connect(&table, &NativeShortcutTablePort::captureEvent,
                   [&](const NativeCaptureEvent& event) { outcomes << event; });
  // A missing chord is sent as an explicit null under "ref" and not left out, so the key is in the
  // map either way.
  awaitTask(table.setChordRef(ShortcutIntent::meeting, std::nullopt));
  EXPECT_EQ(native.argumentsOf(QStringLiteral("hotkeySetChordRef")),
            EncodableValue(EncodableMap{{"intent", "meeting"}, {"ref", EncodableValue()}}));
  // Both calls get the fake's default reply, an empty map. A reply without a state is read as the
  // same state in both cases and does not fail the task.
  const NativeShortcutState reset = awaitTask(table.resetToDefaults());  // no "state"
  EXPECT_EQ(reset, awaitTask(table.read()));

  // A key event is not an outcome; a cancel is.
  native.send({{"type", "hotkeyCapture"}, {"kind", "keyDown"}, {"key", "KeyA"}});
  native.send({{"type", "hotkeyCapture"}, {"kind", "cancelled"}});
  EXPECT_EQ(outcomes, QList<NativeCaptureEvent>{NativeCaptureCancelled{}});
  awaitTask(table.dispose());
}

}  // namespace
}  // namespace orvane
