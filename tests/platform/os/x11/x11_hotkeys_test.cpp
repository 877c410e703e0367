// The application-owned hot keys on a real X server: triggers from XInput2 raw events, grabs
// that swallow, the application's own injected keys, and the key capture.
#include <QTemporaryDir>

#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/hotkeys/orvane_hotkey_adapter.h"
#include "tests/platform/os/x11/x11_hotkey_fixture.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform::x11_test {
namespace {

// The application side's intents, not the native side's of the same name.
using AppIntent = orvane::ShortcutIntent;

using engine::EncodableList;
using engine::EncodableMap;

// Flattens each answered result to "status", or "status/detail" when there is a detail, so a
// refused binding reads "conflict/os_conflict". The results keep their order, so a test compares
// them position by position with the bindings it sent.
QStringList statuses(const EncodableMap& answer) {
  QStringList out;
  const engine::EncodableValue results = answer.value(QStringLiteral("results"));
  for (const engine::EncodableValue& value : results.toList()) {
    const EncodableMap& result = value.toMap();
    QString text = result.value(QStringLiteral("status")).toString();
    if (result.contains(QStringLiteral("detail")))
      text += QLatin1Char('/') + result.value(QStringLiteral("detail")).toString();
    out << text;
  }
  return out;
}

// Compared with the whole hotkeyHealth answer, so a missing or additional intent fails a test as
// much as a wrong flag does.
const EncodableMap kAllHealthy{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}};
const EncodableMap kNoneHealthy{{"voiceInput", false}, {"meeting", false}, {"quickCapture", false}};

class X11Hotkeys : public X11HotkeyFixture {};

TEST_F(X11Hotkeys, SeededTableRegistersFiresAndSwallows) {
  EXPECT_EQ(statuses(call(QStringLiteral("hotkeyApply"), seededTable())),
            (QStringList{"registered", "registered", "registered"}));
  EXPECT_EQ(call(QStringLiteral("hotkeyHealth")), kAllHealthy);
  waitForWarmUp();

  // Alt+M: one trigger, and the focused window never sees the M.
  user->chord({"Alt_L", "m"});
  // The wait ends at the first trigger, so the settling step comes before the exact comparison: a
  // wrong second trigger would have arrived by then.
  eventually([&] { return !triggers().isEmpty(); });
  settleWithMarker();
  // The quickCapture entry comes from the settling step, not from Alt+M. Each settling step adds
  // one, which is why the list after the typing ends with two of them.
  EXPECT_EQ(triggers(), (QStringList{"meeting", "quickCapture"}));
  EXPECT_EQ(user->sinkText(), QString());

  // Typing reaches the window and fires nothing.
  user->tap("a");
  user->tap("b");
  user->tap("c");
  eventually([&] { return user->sinkText() == u"abc"; });
  EXPECT_EQ(user->sinkText(), u"abc");
  settleWithMarker();
  EXPECT_EQ(triggers(), (QStringList{"meeting", "quickCapture", "quickCapture"}));

  // The right-Alt tap fires on its release; a click in between spoils it.
  user->tap("Alt_R");
  eventually([&] { return triggers().contains(QStringLiteral("voiceInput")); });
  // Both edges of the right Alt are sent by hand to fit the click between them. The count stays at
  // the 1 from the clean tap, and it is read only after settling, when a late trigger would
  // already be in.
  user->press("Alt_R");
  user->click();
  user->release("Alt_R");
  settleWithMarker();
  EXPECT_EQ(triggers().count(QStringLiteral("voiceInput")), 1);
  EXPECT_EQ(user->sinkText(), u"abc");

  // Clearing removes the grabs: Alt+M reaches the window again and fires nothing.
  call(QStringLiteral("hotkeyClear"));
  // Health is also reported as an event, not just on request. The last event is the one compared,
  // because it holds the state after the clearing.
  eventually([&] { return !eventsOf<HotkeyHealthEvent>().isEmpty(); });
  const auto healths = eventsOf<HotkeyHealthEvent>();
  EXPECT_EQ(healths.last().health, (HotkeyHealth{{AppIntent::voiceInput, false},
                                                 {AppIntent::meeting, false},
                                                 {AppIntent::quickCapture, false}}));
  EXPECT_EQ(call(QStringLiteral("hotkeyHealth")), kNoneHealthy);
  // With the bindings gone no marker chord can fire, so the trigger count is saved here and the
  // arrival of the "m" in the window serves as the end of the wait.
  const qsizetype fired = triggers().size();
  user->chord({"Alt_L", "m"});
  eventually([&] { return user->sinkText() == u"abcm"; });
  EXPECT_EQ(user->sinkText(), u"abcm");
  EXPECT_EQ(triggers().size(), fired);
}

TEST_F(X11Hotkeys, AChordAnotherClientGrabbedFirstIsAConflict) {
  // The rival has to hold its grab before the table is applied: X refuses a second client the same
  // key and modifiers on the same window, and that refusal is what becomes the conflict.
  OtherClient other(server_->display());
  ASSERT_TRUE(other.grabKey("m", kAltMask));
  EXPECT_EQ(statuses(call(QStringLiteral("hotkeyApply"), seededTable())),
            (QStringList{"registered", "conflict/os_conflict", "registered"}));
  // One refused chord does not undo the rest of the table: the bindings before and after it stay
  // registered and healthy.
  EXPECT_EQ(call(QStringLiteral("hotkeyHealth")),
            (EncodableMap{{"voiceInput", true}, {"meeting", false}, {"quickCapture", true}}));
}

TEST_F(X11Hotkeys, TheApplicationsOwnKeysFireNothingUntilTheirDeadline) {
  // The second binding keeps Alt+A alive for the settling step, which shows up as quickCapture in
  // the triggers expected below.
  EncodableMap table{{"bindings", EncodableList{binding("meeting", "KeyV", {"control", "alt"}),
                                                binding("quickCapture", "KeyA", {"alt"})}}};
  ASSERT_EQ(statuses(call(QStringLiteral("hotkeyApply"), table)),
            (QStringList{"registered", "registered"}));
  waitForWarmUp();
  // The six edges mirror what the chord call sends: Control, Alt and V go down in that order and
  // come up in reverse. A registration in another order would not describe the keys that are then
  // pressed.
  const auto sequence = [&] {
    const unsigned control = user->keycode("Control_L");
    const unsigned alt = user->keycode("Alt_L");
    const unsigned v = user->keycode("v");
    return std::vector<KeyEdge>{{control, true}, {alt, true},  {v, true},
                                {v, false},      {alt, false}, {control, false}};
  };

  // Registered and injected: the application's own paste-like chord reaches the window.
  injected->registerSequence(sequence());
  user->chord({"Control_L", "Alt_L", "v"});
  // A count of zero can mean that the keys were matched or that they expired, as the second half
  // of this test shows. The trigger list tells the two apart: without "meeting" in it, the chord
  // was taken as the application's own.
  eventually([&] { return injected->pendingCount() == 0; });
  settleWithMarker();
  EXPECT_EQ(triggers(), QStringList{"quickCapture"});
  eventually([&] { return user->sinkText().size() == 1; });  // Control+Alt+V's control code

  // Registered but not sent in time: the same keys are the user's and fire.
  injected->registerSequence(sequence());
  eventually([&] { return injected->pendingCount() == 0; });  // expired
  user->chord({"Control_L", "Alt_L", "v"});
  eventually([&] { return triggers().contains(QStringLiteral("meeting")); });
  settleWithMarker();
  // Still the single character of the injected chord: this time the user's chord fired, and the
  // grab kept it from the window.
  EXPECT_EQ(user->sinkText().size(), 1);
}

TEST_F(X11Hotkeys, CaptureReportsKeysHoldsTheKeyboardAndEnds) {
  call(QStringLiteral("hotkeyStartCapture"));
  OtherClient other(server_->display());
  // Only one client can hold the X keyboard, so the refusal shows that the capture has it. There
  // is no wait here, so the grab must be in place when the call returns.
  EXPECT_FALSE(other.canGrabKeyboard());

  // Renders every capture event received so far as "kind key [modifiers]", leaving out the empty
  // parts. Releasing the last modifier therefore reads "modifierChange ControlLeft" without
  // brackets.
  const auto captured = [&] {
    QStringList out;
    for (const HotkeyCaptureMessage& message : eventsOf<HotkeyCaptureMessage>()) {
      QString text = toWireName(message.event.kind);
      if (message.event.key)
        text += QLatin1Char(' ') + *message.event.key;
      const QStringList modifiers = message.event.modifiers.wireNames();
      if (!modifiers.isEmpty())
        text += QStringLiteral(" [%1]").arg(modifiers.join(QLatin1Char(',')));
      out << text;
    }
    return out;
  };

  user->chord({"Control_L", "Alt_L", "k"});
  // Three keys give six edges. Waiting for at least six lets a surplus message end the wait and
  // fail the comparison.
  eventually([&] { return captured().size() >= 6; });
  EXPECT_EQ(
      captured(),
      (QStringList{"modifierChange ControlLeft [control]", "modifierChange AltLeft [control,alt]",
                   "keyDown KeyK [control,alt]", "keyUp KeyK [control,alt]",
                   "modifierChange AltLeft [control]", "modifierChange ControlLeft"}));
  EXPECT_EQ(user->sinkText(), QString());

  // The list is rebuilt from all stored events, so without this the six earlier ones would satisfy
  // the next wait at once.
  events.clear();
  user->tap("Alt_R");
  eventually([&] { return captured().size() >= 2; });
  EXPECT_EQ(captured(), (QStringList{"modifierChange AltRight [alt]", "modifierChange AltRight"}));

  events.clear();
  user->tap("Escape");
  eventually([&] { return captured().size() >= 1; });
  EXPECT_EQ(captured(), QStringList{"cancelled"});
  // Escape ends the capture without a stop call. The release of the keyboard is waited for, since
  // it need not be complete when the message arrives.
  eventually([&] { return other.canGrabKeyboard(); });

  // A capture stopped by the application gives the keyboard back too.
  call(QStringLiteral("hotkeyStartCapture"));
  EXPECT_FALSE(other.canGrabKeyboard());
  call(QStringLiteral("hotkeyStopCapture"));
  EXPECT_TRUE(other.canGrabKeyboard());
  // The text must be exactly "x", so this also shows that none of the keys pressed during the
  // captures leaked into the window.
  user->tap("x");
  eventually([&] { return user->sinkText() == u"x"; });
}

TEST_F(X11Hotkeys, TheRegisteredPluginsBackendsAreTheX11Ones) {
  QTemporaryDir config;
  // The environment must be in place before the backends are built: the configuration goes to a
  // temporary directory and DISPLAY points at the private server. Both variables are process-wide,
  // so they are put back at the end.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", server_->display());
  const PlatformBackends backends = defaultPlatformBackends();
  ASSERT_NE(backends.injectedKeys, nullptr);
  MemoryNativePreferences preferences;
  const std::unique_ptr<LegacyHotkeyService> service = backends.hotkeys(preferences);
  // The factory returns the general service interface; the cast yields null if another
  // implementation stands behind it.
  ASSERT_NE(dynamic_cast<OrvaneHotkeyAdapter*>(service.get()), nullptr);
  QStringList answered;
  for (const EncodableMap& result : service->apply(
           {{"voiceInput", "AltRight", QStringList{}}, {"meeting", "KeyM", QStringList{"alt"}}}))
    answered << result.value(QStringLiteral("status")).toString();
  EXPECT_EQ(answered, (QStringList{"registered", "registered"}));
  EXPECT_EQ(service->health().value(QStringLiteral("meeting")), engine::EncodableValue(true));
  qputenv("DISPLAY", display);
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane::platform::x11_test
