// Key labels from the native side, the key caps of both shortcut tables, and the shortcut
// recorder's row.
#include <gtest/gtest.h>

#include "tests/support/ui/signal_count.h"

#include "core/src/ports/hotkey_port.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/util/async_latch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_coordinator.h"
#include "tests/support/wait_until.h"
#include "ui/kit/state/host_platform_rules.h"
#include "ui/kit/state/key_caps.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/shortcut_recorder_controller.h"
#include "ui/kit/state/ui_language_model.h"

namespace orvane::test {
namespace {

// The native side's key labels: scripted answers, each held until released.
class LabelPort final : public HotkeyPort {
 public:
  QCoro::Task<QList<HotkeyRegistrationResult>> apply(QList<HotkeyBinding>) override {
    co_return {};
  }
  QCoro::Task<void> clear() override { co_return; }
  QCoro::Task<HotkeyHealth> health() override { co_return {}; }
  void startCapture() override {}
  QCoro::Task<void> stopCapture() override { co_return; }
  QCoro::Task<QString> labelForKey(QString key) override {
    // The key is noted before the first wait, so a test can count requests while the answers are
    // still held.
    requests << key;
    // The coroutine waits on a copy of the latch while release() sets the member, so this relies
    // on both sharing one state.
    const AsyncLatch gate = gate_;
    co_await gate.wait();
    // The map is read after the gate opens, so the answer is what it holds at that moment, not at
    // the time of the request. A key without an entry gives an empty string.
    co_return labels.value(key);
  }

  // The gate stays open once set: later requests are answered without another release, as the
  // layout test needs for its second answer.
  void release() { gate_.set(); }

  QMap<QString, QString> labels;
  QStringList requests;

 private:
  AsyncLatch gate_;
};

// The port and the language are declared before the model that uses them, so they are built first
// and destroyed after it.
class KeyLabelsTest : public ::testing::Test {
 protected:
  MemorySettingsStore settings;
  UILanguagePreference preference{settings};
  // A Chinese system: before a choice the labels are Chinese.
  UiLanguageModel language{preference, settings,
                           AppLocale{QStringLiteral("zh"), QStringLiteral("Hans"), {}}};
  LabelPort port;
  KeyLabelsModel labels{port, language};
};

TEST_F(KeyLabelsTest, AFirstLabelIsBuiltInUntilTheNativeOneArrives) {
  SignalCount changed(&labels, &KeyLabelsModel::changed);
  // The native label differs from the built-in one and carries spaces, so the final "Q" proves
  // both that the native answer won and that it was trimmed.
  port.labels.insert(QStringLiteral("KeyA"), QStringLiteral(" Q "));
  EXPECT_EQ(labels.label(QStringLiteral("KeyA")), QStringLiteral("A"));
  EXPECT_EQ(labels.label(QStringLiteral("KeyA")), QStringLiteral("A"));  // no second request
  EXPECT_EQ(port.requests, QStringList{QStringLiteral("KeyA")});
  port.release();
  // The answer arrives through the event loop, and the changed signal is what tells a view to read
  // the label again.
  runTask(waitUntil([&] { return changed.count() == 1; }));
  EXPECT_EQ(labels.label(QStringLiteral("KeyA")), QStringLiteral("Q"));
  EXPECT_EQ(port.requests.size(), 1);
}

TEST_F(KeyLabelsTest, RightAltIsLocalizedAndNeverAsked) {
  EXPECT_EQ(labels.label(QStringLiteral("AltRight")), QStringLiteral("右 Alt"));
  SignalCount changed(&labels, &KeyLabelsModel::changed);
  // The right Alt label comes from the interface texts, so a language switch alone must announce a
  // change, though no native answer is involved.
  language.select(LumethUILanguage::en);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(labels.label(QStringLiteral("AltRight")), QStringLiteral("Right Alt"));
  EXPECT_TRUE(port.requests.isEmpty());
}

TEST_F(KeyLabelsTest, ABlankNativeLabelIsNeitherKeptNorAskedAgain) {
  // Three spaces trim down to nothing, which would leave an empty key cap, so the built-in "1" has
  // to stand.
  port.labels.insert(QStringLiteral("Digit1"), QStringLiteral("   "));
  port.release();
  EXPECT_EQ(labels.label(QStringLiteral("Digit1")), QStringLiteral("1"));
  runTask(waitUntil([&] { return port.requests.size() == 1; }));
  EXPECT_EQ(labels.label(QStringLiteral("Digit1")), QStringLiteral("1"));
  // A blank answer still counts as asked. If it did not, each further reading of the label would
  // send another request to the native side.
  EXPECT_EQ(port.requests.size(), 1);
}

TEST_F(KeyLabelsTest, AnAnswerAfterTheModelIsGoneIsDropped) {
  auto model = std::make_unique<KeyLabelsModel>(port, language);
  port.labels.insert(QStringLiteral("KeyB"), QStringLiteral("B"));
  // The returned text does not matter here. The call starts a request that stays held at the gate,
  // so the coroutine is still waiting when the model is destroyed.
  model->label(QStringLiteral("KeyB"));
  model.reset();
  port.release();  // must not touch the destroyed model
  runTask(waitUntil([] { return true; }));
}

TEST_F(KeyLabelsTest, AnotherLayoutHasEveryLabelAskedAgain) {
  port.labels.insert(QStringLiteral("KeyA"), QStringLiteral("A"));
  port.release();
  labels.label(QStringLiteral("KeyA"));
  runTask(waitUntil([&] { return labels.label(QStringLiteral("KeyA")) == u"A"; }));

  // The French layout: the built-in label stands until its own answer comes.
  SignalCount changed(&labels, &KeyLabelsModel::changed);
  port.labels.insert(QStringLiteral("KeyA"), QStringLiteral("Q"));
  // The model must forget its labels and announce that at once, before any new answer, so the
  // count is already 1 on the next line.
  emit port.keyLabelsChanged();
  EXPECT_EQ(changed.count(), 1);
  // This reading does two things: it returns the built-in "A" and sends the second request. Its
  // answer "Q" then raises the count from 1 to 2.
  EXPECT_EQ(labels.label(QStringLiteral("KeyA")), QStringLiteral("A"));
  runTask(waitUntil([&] { return changed.count() == 2; }));
  EXPECT_EQ(labels.label(QStringLiteral("KeyA")), QStringLiteral("Q"));
  EXPECT_EQ(port.requests, (QStringList{"KeyA", "KeyA"}));
}

TEST_F(KeyLabelsTest, AnAnswerOfALayoutLeftMeanwhileIsDropped) {
  port.labels.insert(QStringLiteral("KeyQ"), QStringLiteral("A"));
  labels.label(QStringLiteral("KeyQ"));  // asked under the French layout, held
  // Counting starts after the first request, so it covers just the layout change and whatever the
  // late answer might add.
  SignalCount changed(&labels, &KeyLabelsModel::changed);
  emit port.keyLabelsChanged();  // back to the U.S. layout before the answer came
  port.release();
  runTask(waitUntil([&] { return true; }));
  // The one signal is the layout change. Had the old layout's "A" been accepted, the count would
  // be 2 and the key would show a label of the layout that was left.
  EXPECT_EQ(changed.count(), 1);
  // Asked again under the layout now in force.
  port.labels.insert(QStringLiteral("KeyQ"), QStringLiteral("Q"));
  EXPECT_EQ(labels.label(QStringLiteral("KeyQ")), QStringLiteral("Q"));
  runTask(waitUntil([&] { return port.requests.size() == 2; }));
}

TEST(KeyCapTest, TokensRender) {
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  // Known modifier names become caps such as "Fn" and "⌘", while an unknown one like "hyper" is
  // shown as it is. A literal passes through, an l10n token is looked up by its key, and an
  // unresolved token has no text, so its number is used: 63 gives "Key 63".
  const QList<KeyCapToken> tokens{{KeyCapTokenKind::modifier, QStringLiteral("fn"), 0},
                                  {KeyCapTokenKind::modifier, QStringLiteral("command"), 0},
                                  {KeyCapTokenKind::modifier, QStringLiteral("hyper"), 0},
                                  {KeyCapTokenKind::literal, QStringLiteral("Space"), 0},
                                  {KeyCapTokenKind::l10n, QStringLiteral("keyRightAlt"), 0},
                                  {KeyCapTokenKind::unresolved, QString(), 63}};
  EXPECT_EQ(renderKeyCapTokens(tokens, l10n),
            (QStringList{"Fn", "⌘", "hyper", "Space", "Right Alt", "Key 63"}));
}

// The table is taken by value and moved into the shared pointer, so a caller that passes an lvalue
// keeps its own copy. The next test goes on using its table after this call.
OrvaneCoordinatorState stateWith(BindingTable table) {
  OrvaneCoordinatorState state;
  state.shortcutBindings = Shared<BindingTable>::of(std::move(table));
  return state;
}

TEST(KeyCapTest, StoredAndNativeShortcutsPerHost) {
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  // Only Space gets another name; other keys come back as their raw code. An expected "KeyM"
  // therefore shows that the labeler's answer is used unchanged, while an empty labeler leads to
  // the built-in "M".
  const KeyLabeler native = [](const QString& key) {
    return key == QStringLiteral("Space") ? QStringLiteral("Leertaste") : key;
  };
  // Voice input and meeting are bound and quick capture is left without a chord, so one table
  // covers both outcomes.
  BindingTable table;
  table.voiceInput.chord =
      StoredChord::keyed(QStringLiteral("Space"), {HotkeyModifier::control, HotkeyModifier::shift});
  table.meeting.chord = StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::alt});
  const OrvaneCoordinatorState stored = stateWith(table);

  // The caps are the separate keys, the name is those caps put together with the host's separator,
  // and the joined text lists voice input and then the meeting with a comma between them.
  struct Case {
    HostPlatform platform;
    KeyLabeler labeler;
    QStringList caps;
    QString name;
    QString joined;
  };
  // Control, Shift and Space give the caps ⌃, ⇧ and Space on macOS, hence "⌃ + ⇧ + Space". The
  // Windows and Linux rows use the words Ctrl and Shift with a bare plus, hence
  // "Ctrl+Shift+Space".
  const Case cases[] = {
      {HostPlatform::macos, {}, {"⌃", "⇧", "Space"}, "⌃ + ⇧ + Space", "⌃ + ⇧ + Space, ⌥ + M"},
      {HostPlatform::macos,
       native,
       {"⌃", "⇧", "Leertaste"},
       "⌃ + ⇧ + Leertaste",
       "⌃ + ⇧ + Leertaste, ⌥ + KeyM"},
      {HostPlatform::windows,
       {},
       {"Ctrl", "Shift", "Space"},
       "Ctrl+Shift+Space",
       "Ctrl+Shift+Space, Alt+M"},
      {HostPlatform::linux,
       native,
       {"Ctrl", "Shift", "Leertaste"},
       "Ctrl+Shift+Leertaste",
       "Ctrl+Shift+Leertaste, Alt+KeyM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toWireName(c.platform).toStdString() + (c.labeler ? " native" : " local"));
    EXPECT_EQ(shortcutKeyCaps(stored, ShortcutIntent::voiceInput, c.platform, c.labeler, l10n),
              c.caps);
    EXPECT_EQ(shortcutDisplayName(stored, ShortcutIntent::voiceInput, c.platform, c.labeler, l10n),
              c.name);
    // An unbound shortcut has no name at all, which a caller can tell from an empty text.
    EXPECT_EQ(
        shortcutDisplayName(stored, ShortcutIntent::quickCapture, c.platform, c.labeler, l10n),
        std::nullopt);
    EXPECT_EQ(joinedShortcutLabels(table, c.platform, c.labeler, l10n), c.joined);
  }

  // Only the meeting bound: its text alone.
  BindingTable meetingOnly;
  meetingOnly.meeting.chord = StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::alt});
  // The unbound voice input leaves no gap and no leading comma.
  EXPECT_EQ(joinedShortcutLabels(meetingOnly, HostPlatform::linux, {}, l10n),
            QStringLiteral("Alt+M"));

  // The native table: its tokens, whatever the stored table says.
  OrvaneCoordinatorState owned = stored;
  // The flag decides which table counts. The stored chords are still present in this state, so a
  // fallback to them would show up in the checks below.
  owned.nativeShortcutOwned = true;
  NativeShortcutBinding meeting;
  meeting.ref = QStringLiteral("ref-m");
  meeting.displayTokens = {{KeyCapTokenKind::modifier, QStringLiteral("option"), 0},
                           {KeyCapTokenKind::literal, QStringLiteral("M"), 0}};
  owned.nativeShortcutState.bindings[ShortcutIntent::meeting] = meeting;
  // Voice input has a stored chord but no native binding, so it must appear unbound instead of
  // showing a chord that is not in force.
  EXPECT_TRUE(
      shortcutKeyCaps(owned, ShortcutIntent::voiceInput, HostPlatform::macos, {}, l10n).isEmpty());
  EXPECT_EQ(shortcutDisplayName(owned, ShortcutIntent::voiceInput, HostPlatform::macos, {}, l10n),
            std::nullopt);
  EXPECT_EQ(shortcutDisplayName(owned, ShortcutIntent::meeting, HostPlatform::macos, {}, l10n),
            QStringLiteral("⌥ + M"));
  // The stored table passed here binds two shortcuts, yet just the meeting is listed, because the
  // native state given as the last argument takes its place.
  EXPECT_EQ(joinedShortcutLabels(table, HostPlatform::macos, {}, l10n, owned.nativeShortcutState),
            QStringLiteral("⌥ + M"));
}

// Linux and other hosts count as neither macOS nor Windows, but they share the bare plus separator
// with Windows.
TEST(HostPlatformRulesTest, OnlyMacOsAndWindowsAreThemselves) {
  for (HostPlatform platform :
       {HostPlatform::macos, HostPlatform::windows, HostPlatform::linux, HostPlatform::other}) {
    SCOPED_TRACE(toWireName(platform).toStdString());
    EXPECT_EQ(usesMacKeyConventions(platform), platform == HostPlatform::macos);
    EXPECT_EQ(isWindowsHost(platform), platform == HostPlatform::windows);
    EXPECT_EQ(chordKeySeparator(platform),
              platform == HostPlatform::macos ? QStringLiteral(" + ") : QStringLiteral("+"));
  }
}

TEST(ShortcutRecorderTest, TheVoiceInputRowAndItsOperations) {
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator(clock, scheduler);
  BindingTable table;
  table.voiceInput.chord = StoredChord::keyed(QStringLiteral("AltRight"));
  // The state is published before the recorder is made, since the recorder is handed the
  // coordinator's current state when it is constructed.
  coordinator.publish([&table](OrvaneCoordinatorState& s) {
    s.shortcutBindings = Shared<BindingTable>::of(table);
    s.capturingShortcutIntent = ShortcutIntent::voiceInput;
    // The failure is put on the meeting while voice input is capturing, so a row that took over
    // the error without comparing intents would be caught.
    s.shortcutCaptureFailureIntent = ShortcutIntent::meeting;
    s.nativeShortcutError = NativeShortcutError::reserved;
  });
  // The labeler gives the same text for whatever key it is asked about, so the "Right Alt" in the
  // row shows that the label came from it.
  ShortcutRecorderController recorder(coordinator, coordinator.state(), HostPlatform::linux,
                                      [](const QString&) { return QStringLiteral("Right Alt"); });
  const ShortcutRowState row = recorder.rowFor();
  EXPECT_TRUE(row.isBound());
  EXPECT_TRUE(row.capturing);
  EXPECT_EQ(row.nativeError, std::nullopt);  // it concerned the meeting
  EXPECT_EQ(row.displayKeys, QStringList{QStringLiteral("Right Alt")});
  // The chord was set in the stored table alone, so the row is bound without carrying a native
  // binding.
  EXPECT_FALSE(row.nativeBinding.has_value());

  // None of these calls names a shortcut. The log shows that the recorder fills in voiceInput for
  // the first four, while cancelling is passed on without one.
  runTask(recorder.beginCapture());
  runTask(recorder.setChord(StoredChord::keyed(QStringLiteral("KeyK"), {HotkeyModifier::alt})));
  runTask(recorder.setChordRef(QStringLiteral("ref-1")));
  runTask(recorder.presetOptions());
  runTask(recorder.cancelCapture());
  EXPECT_EQ(coordinator.log.calls,
            (QStringList{"beginShortcutCapture(voiceInput)", "setShortcutChord(KeyK, voiceInput)",
                         "setShortcutChordRef(ref-1, voiceInput)",
                         "shortcutPresetOptions(voiceInput)", "cancelShortcutCapture"}));
}

}  // namespace
}  // namespace orvane::test
