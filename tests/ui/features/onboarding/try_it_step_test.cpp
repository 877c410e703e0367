// The try-it step and the assistant guide over a fake coordinator: texts per key caps,
// recording and raw mode, the level meter, the result preview, the shortcut disclosure and
// its choice block with both shortcut tables, and the assistant step without a shortcut.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/onboarding/onboarding_harness.h"
#include "ui/features/onboarding/guide_button.h"
#include "ui/features/onboarding/guide_key_caps.h"
#include "ui/features/onboarding/keyboard_cue.h"
#include "ui/features/onboarding/try_it_step.h"
#include "ui/features/onboarding/voice_assistant_guide_step.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane::test {
namespace {

// Binds voice input only. The modifiers default to none, so voiceInputOn("AltRight") is a single
// key and the text cases pass alt to get a chord of two.
BindingTable voiceInputOn(const QString& key, HotkeyModifiers modifiers = {}) {
  BindingTable table;
  table.voiceInput.chord = StoredChord::keyed(key, modifiers);
  return table;
}

// GoogleTest builds a new fixture for each test, so each starts with its own harness and call log.
// The step that open() returns belongs to the page in that harness and must not be used beyond the
// test.
class TryItTest : public ::testing::Test {
 protected:
  // The change is applied in the same publish as the start flag, before the page exists, so the
  // step is built from the final state. Anything the coordinator must answer while the step opens,
  // such as presetOptions, has to be set before this call.
  TryItStep& open(const std::function<void(OrvaneCoordinatorState&)>& change = {}) {
    h.publish([&](OrvaneCoordinatorState& s) {
      s.firstRun.onboardingStartsAtPermissions = true;
      if (change)
        change(s);
    });
    OnboardingPage& page = h.show();
    // The guide starts at the permission step here, so one advance reaches the try-it step.
    page.advance();
    h.settle();
    auto* step = qobject_cast<TryItStep*>(page.currentStep());
    EXPECT_NE(step, nullptr);
    return *step;
  }
  CallLog& log() { return h.shell.coordinator.log; }

  OnboardingHarness h;
};

// The flags say what is published and the keys which messages must come out of it. A key's
// placeholders are filled by the test from the caps on screen.
struct TextCase {
  const char* name;
  bool bound;
  bool recording;
  bool raw;
  QString captionKey;
  QString statusKey;
};

void PrintTo(const TextCase& row, std::ostream* out) {
  *out << row.name;
}

class TryItTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TryItTextTest, CaptionStatusAndMeterFollowCapsRecordingAndRawMode) {
  const TextCase& row = GetParam();
  OnboardingHarness h;
  h.publish([&](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    // Without this the table stays at its default with nothing bound, which is the state that
    // leaves the cue without caps.
    if (row.bound)
      s.shortcutBindings =
          Shared<BindingTable>::of(voiceInputOn(QStringLiteral("Space"), {HotkeyModifier::alt}));
    if (row.recording)
      s.recorderState = RecorderRecording{};
    if (row.raw)
      s.voiceInputPolishLevel = VoiceInputPolishLevel::off;
    // Deliberately above full scale: the recording case expects the bar to be exactly kWidth wide,
    // so a level of 1.7 must be limited and not drawn 1.7 times as wide. The other cases publish
    // it too.
    s.inputLevel = 1.7;
  });
  OnboardingPage& page = h.show();
  page.advance();
  h.settle();
  auto* step = qobject_cast<TryItStep*>(page.currentStep());
  ASSERT_NE(step, nullptr);
  const AppL10n l10n = h.shell.context->l10n();
  // The caps are read from the cue and then used to build the expected caption and status, so the
  // texts must name the same keys that the cue draws.
  const QString caps = step->cue()->accessibleName();
  EXPECT_EQ(caps.isEmpty(), !row.bound);
  // One argument list serves both lookups; both names stand for the same keys, since the shortcut
  // that starts a recording also finishes it.
  const LocalizedArgs args{{QStringLiteral("voiceShortcut"), caps},
                           {QStringLiteral("finishShortcut"), caps}};
  EXPECT_EQ(step->caption()->text(), l10n.lookup(row.captionKey, args));
  EXPECT_EQ(step->status()->text(), l10n.lookup(row.statusKey, args));
  // Depends on the recording alone: in no_caps_recording the meter shows and the dot turns to the
  // success colour although no shortcut is bound.
  EXPECT_EQ(step->meter()->isVisible(), row.recording);
  EXPECT_EQ(step->statusDot()->dotColor(), row.recording ? GuideStyle::of(h.theme).success()
                                                         : GuideStyle::of(h.theme).tertiaryText());
  if (row.recording) {
    EXPECT_EQ(step->meter()->barWidth(), MiniLevelMeter::kWidth);
  }
  EXPECT_EQ(step->cue()->picture(),
            row.bound ? KeyboardCue::Picture::caps : KeyboardCue::Picture::menuBar);
}

// Two pairs isolate one flag each. idle and raw differ only in the caption, and no_caps and
// no_caps_recording share both texts, so an unbound shortcut outweighs the recording when the
// status is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryItTextTest,
    ::testing::Values(
        TextCase{"no_caps", false, false, false, "uiGlobalShortcutsAreOffYouCanStillRecordFromThe",
                 "uiStartVoiceInputFromTheMenuBar"},
        TextCase{"no_caps_recording", false, true, false,
                 "uiGlobalShortcutsAreOffYouCanStillRecordFromThe",
                 "uiStartVoiceInputFromTheMenuBar"},
        TextCase{"idle", true, false, false, "uiOrvaneIsKeyboardFirstPressTheKeyAnywhereOnYour",
                 "uiPressNow"},
        TextCase{"raw", true, false, true, "onboardingRawDictationShortcutHint", "uiPressNow"},
        TextCase{"recording", true, true, false, "uiOrvaneIsKeyboardFirstPressTheKeyAnywhereOnYour",
                 "uiListeningPressAgainToFinish"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

struct PreviewCase {
  const char* name;
  // Whether the state already holds a latest result; it may be set together with processing, as in
  // the polished case.
  bool result;
  bool processing;
  bool raw;
  ResultPreviewKind kind;
  QString textKey;
};

void PrintTo(const PreviewCase& row, std::ostream* out) {
  *out << row.name;
}

class ResultPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(ResultPreviewTest, ShowsTheResultTheProgressOrThePlaceholder) {
  const PreviewCase& row = GetParam();
  // The preview is built from the theme and the motion policy, so both are declared first and
  // outlive it. No page or coordinator is needed, because apply() takes the state directly.
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
  MotionPolicy motion(false);
  ResultPreview preview(theme, motion);
  OrvaneCoordinatorState state;
  if (row.result) {
    SpeechTextEnvelope envelope;
    // The two texts differ so that the check below can tell them apart. The optimized one is
    // expected even in the raw case; raw mode changes the heading and its symbol only.
    envelope.rawTranscript = QStringLiteral("um send the deck by friday");
    envelope.optimizedText = QStringLiteral("Send the deck by Friday.");
    state.latestResult = Shared<SpeechTextEnvelope>::of(envelope);
  }
  if (row.processing)
    state.recorderState = RecorderProcessing{};
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  preview.apply(state, row.raw, l10n);
  EXPECT_EQ(preview.kind(), row.kind);
  // Only the widgets of the expected kind are checked, since the texts of the other two kinds say
  // nothing about this case.
  switch (row.kind) {
    case ResultPreviewKind::result:
      EXPECT_EQ(preview.heading()->text(), l10n.string(row.textKey));
      EXPECT_EQ(preview.headingSymbol()->name(),
                row.raw ? QStringLiteral("text.quote") : QStringLiteral("wand.and.stars"));
      EXPECT_EQ(preview.text()->toPlainText(), QStringLiteral("Send the deck by Friday."));
      EXPECT_TRUE(preview.text()->isReadOnly());
      break;
    case ResultPreviewKind::processing:
      EXPECT_EQ(preview.progressLabel()->text(), l10n.string(row.textKey));
      break;
    case ResultPreviewKind::placeholder:
      EXPECT_EQ(preview.placeholder()->text(), l10n.string(row.textKey));
      break;
  }
}

// The polished case has a result while processing is still on and expects the result, so a
// finished text is not replaced by the progress line. With neither set, the placeholder shows, and
// raw mode picks its wording.
INSTANTIATE_TEST_SUITE_P(
    States, ResultPreviewTest,
    ::testing::Values(
        PreviewCase{"polished", true, true, false, ResultPreviewKind::result, "uiPolished"},
        PreviewCase{"transcript", true, false, true, ResultPreviewKind::result, "uiTranscript"},
        PreviewCase{"polishing", false, true, false, ResultPreviewKind::processing,
                    "uiPolishingYourWords"},
        PreviewCase{"transcribing", false, true, true, ResultPreviewKind::processing,
                    "uiTranscribingSpeech"},
        PreviewCase{"waiting_polished", false, false, false, ResultPreviewKind::placeholder,
                    "uiYourPolishedTextWillAppearHere"},
        PreviewCase{"waiting_raw", false, false, true, ResultPreviewKind::placeholder,
                    "uiYourWordsWillAppearHere"}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST_F(TryItTest, TheDisclosureOpensTheBlockAndIsDisabledDuringACapture) {
  TryItStep& step = open([](OrvaneCoordinatorState& s) {
    // A bound shortcut is what makes the block start closed behind its toggle; the next test shows
    // it open when nothing is bound.
    s.shortcutBindings = Shared<BindingTable>::of(voiceInputOn(QStringLiteral("AltRight")));
  });
  GuideButton* toggle = byKey<GuideButton>(step, QStringLiteral("onboarding-shortcut-disclosure"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(step.choiceBlock()->isVisible());
  click(toggle);
  h.settle();
  EXPECT_TRUE(step.choiceBlock()->isVisible());
  EXPECT_FALSE(step.choiceBlock()->useDefaultButton()->isVisible());
  EXPECT_TRUE(step.choiceBlock()->provisionalHint()->isVisible());
  // Published while the page is up, so this also checks that a step already on screen follows the
  // state: cancel takes the place of the custom button and the prompt appears.
  h.publish(
      [](OrvaneCoordinatorState& s) { s.capturingShortcutIntent = ShortcutIntent::voiceInput; });
  EXPECT_FALSE(toggle->hasTapHandler());
  EXPECT_TRUE(step.choiceBlock()->cancelButton()->isVisible());
  EXPECT_FALSE(step.choiceBlock()->customButton()->isVisible());
  EXPECT_EQ(step.choiceBlock()->prompt()->text(),
            h.shell.context->l10n().string(QStringLiteral("uiPressYourShortcutNowEscToCancel")));
  // A second click would normally close the block. During a capture the toggle has no handler, so
  // the step has to stay expanded and keep its cancel button within reach.
  click(toggle);
  h.settle();
  EXPECT_TRUE(step.isExpanded());
  click(step.choiceBlock()->cancelButton());
  // The button's call reaches the log asynchronously, so it is waited for and not checked at once.
  runTask(waitUntil([&] { return log().count(QStringLiteral("cancelShortcutCapture")) == 1; }));
}

TEST_F(TryItTest, UseDefaultBindsRightAltOnTheLocalTable) {
  TryItStep& step = open();
  // Unbound: the block is open without its toggle.
  EXPECT_FALSE(step.disclosureButton()->isVisible());
  EXPECT_TRUE(step.choiceBlock()->isVisible());
  GuideButton* useDefault = step.choiceBlock()->useDefaultButton();
  ASSERT_TRUE(useDefault->isVisible());
  // The wording itself is compared here, not a key, so this line depends on the harness's default
  // language being English.
  EXPECT_EQ(useDefault->accessibleName(), QStringLiteral("Use default"));
  click(useDefault);
  runTask(waitUntil(
      [&] { return log().count(QStringLiteral("setShortcutChord(AltRight, voiceInput)")) == 1; }));
  // Presets belong to the native table. On the local one the default is the fixed AltRight and the
  // coordinator must not be asked for them.
  EXPECT_EQ(log().count(QStringLiteral("shortcutPresetOptions(voiceInput)")), 0);
}

TEST_F(TryItTest, WithTheNativeTableThePresetsAreAskedOnceAndTheFirstIsTheDefault) {
  // Has to be in place before open(), because the step asks for the presets while it is being
  // shown. The order matters: the first entry becomes the default.
  h.shell.coordinator.presetOptions = {
      NativePresetOption{QStringLiteral("preset-fn"), {}, {}, false},
      NativePresetOption{QStringLiteral("preset-2"), {}, {}, false}};
  TryItStep& step = open([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  // The presets arrive asynchronously. The wait ends when the default is stored, and settle() then
  // lets the widgets catch up before their visibility is read.
  runTask(waitUntil([&] { return step.choiceBlock()->nativeDefault().has_value(); }));
  h.settle();
  EXPECT_EQ(log().count(QStringLiteral("shortcutPresetOptions(voiceInput)")), 1);
  EXPECT_FALSE(step.choiceBlock()->provisionalHint()->isVisible());
  ASSERT_TRUE(step.choiceBlock()->useDefaultButton()->isVisible());
  click(step.choiceBlock()->useDefaultButton());
  // A native preset is bound by its reference, through setShortcutChordRef, and not by a key name
  // as on the local table.
  runTask(waitUntil([&] {
    return log().count(QStringLiteral("setShortcutChordRef(preset-fn, voiceInput)")) == 1;
  }));
  // A state change that has nothing to do with shortcuts. The level can change many times during a
  // recording, so a new state must not start another request; the count stays at 1.
  h.publish([](OrvaneCoordinatorState& s) { s.inputLevel = 0.2; });
  EXPECT_EQ(log().count(QStringLiteral("shortcutPresetOptions(voiceInput)")), 1);
}

TEST_F(TryItTest, WithTheNativeTableAndNoPresetsUseDefaultStaysHidden) {
  TryItStep& step = open([](OrvaneCoordinatorState& s) { s.nativeShortcutOwned = true; });
  // Waits for the request itself, as an empty answer leaves no default to wait for. Without it,
  // the hidden button would be seen before the question was even asked and the check would prove
  // nothing.
  runTask(waitUntil(
      [&] { return log().count(QStringLiteral("shortcutPresetOptions(voiceInput)")) == 1; }));
  h.settle();
  EXPECT_FALSE(step.choiceBlock()->useDefaultButton()->isVisible());
}

struct NativeErrorCase {
  NativeShortcutError error;
  const char* key;
};

class NativeErrorTest : public ::testing::TestWithParam<NativeErrorCase> {};

TEST_P(NativeErrorTest, TheMessageNamesTheRejectedKeys) {
  OnboardingHarness h;
  h.publish([](OrvaneCoordinatorState& s) {
    s.firstRun.onboardingStartsAtPermissions = true;
    s.nativeShortcutOwned = true;
    s.nativeShortcutError = GetParam().error;
    // The rejected keys come as separate tokens. The message has to show them joined, so F5 and Q
    // become "F5 + Q" in its rejectionReason argument.
    s.nativeShortcutErrorTokens = {{KeyCapTokenKind::literal, QStringLiteral("F5"), 0},
                                   {KeyCapTokenKind::literal, QStringLiteral("Q"), 0}};
    // Says which shortcut the error belongs to; the step's block deals with voice input, and the
    // capture failure test below sets the same intent.
    s.shortcutCaptureFailureIntent = ShortcutIntent::voiceInput;
  });
  OnboardingPage& page = h.show();
  page.advance();
  h.settle();
  auto* step = qobject_cast<TryItStep*>(page.currentStep());
  ASSERT_NE(step, nullptr);
  GuideLabel* message = step->choiceBlock()->nativeError();
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->text(), h.shell.context->l10n().lookup(
                                 QString::fromLatin1(GetParam().key),
                                 {{QStringLiteral("rejectionReason"), QStringLiteral("F5 + Q")}}));
}

// There is no name function here, so GoogleTest numbers the cases by position, and inserting one
// in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Errors, NativeErrorTest,
    ::testing::Values(
        NativeErrorCase{NativeShortcutError::reserved, "uiThisShortcutIsNotAllowed"},
        NativeErrorCase{NativeShortcutError::alreadyInUse, "uiThisShortcutIsAlreadyInUse"},
        NativeErrorCase{NativeShortcutError::needsModifier, "uiShortcutsMustIncludeAModifierKey"},
        NativeErrorCase{NativeShortcutError::tooManyKeys, "uiShortcutsCanUseAtMost3Keys"},
        NativeErrorCase{NativeShortcutError::leftRightMixed,
                        "shortcutConflictingModifierSidesMessage"},
        NativeErrorCase{NativeShortcutError::unsupportedFnCombination,
                        "uiFnCanOnlyBeUsedAloneOrTogetherWith"},
        NativeErrorCase{NativeShortcutError::unsupportedKey, "uiThisKeyCannotBeUsedAsAShortcut"},
        NativeErrorCase{NativeShortcutError::staleRef, "uiShortcutCouldNotBeRegistered"}));

TEST_F(TryItTest, ACaptureFailureShowsItsMessage) {
  TryItStep& step = open([](OrvaneCoordinatorState& s) {
    ShortcutValidationFailure failure;
    failure.error = ShortcutValidationError::unsupportedShape;
    s.shortcutCaptureFailure = Shared<ShortcutValidationFailure>::of(failure);
    s.shortcutCaptureFailureIntent = ShortcutIntent::voiceInput;
  });
  // A second failure, built only to work out the expected text. It names Linux as its platform,
  // the one the harness runs as, while the published failure leaves that field at its default.
  ShortcutValidationFailure failure;
  failure.error = ShortcutValidationError::unsupportedShape;
  failure.platform = HostPlatform::linux;
  EXPECT_TRUE(step.choiceBlock()->failure()->isVisible());
  EXPECT_EQ(step.choiceBlock()->failure()->text(),
            h.shell.context->l10n().lookup(failure.messageKey(), failure.messageArgs()));
}

TEST_F(TryItTest, TheCuePulsesOnlyWhileAnimationsAreAllowed) {
  // Allowed before the step opens, so that the cue is expected to pulse from the start.
  h.shell.context->motion().setAnimationsAllowed(true);
  TryItStep& step = open([](OrvaneCoordinatorState& s) {
    s.shortcutBindings = Shared<BindingTable>::of(voiceInputOn(QStringLiteral("AltRight")));
  });
  EXPECT_TRUE(step.cue()->isPulsing());
  // Switched on the policy alone, with no new state published: the cue has to react to the policy
  // itself, in both directions.
  h.shell.context->motion().setAnimationsAllowed(false);
  EXPECT_FALSE(step.cue()->isPulsing());
  h.shell.context->motion().setAnimationsAllowed(true);
  EXPECT_TRUE(step.cue()->isPulsing());
  // Animations are still allowed at this point, so it is the step no longer being live that must
  // stop the pulse.
  step.setLive(false);
  EXPECT_FALSE(step.cue()->isPulsing());
}

// The picture follows the caps: none gives the menu bar, Fn alone the keyboard corner. Fn with
// another key is drawn as ordinary caps, so the corner is not chosen just because Fn is among
// them.
TEST(KeyboardCueTest, FnAloneDrawsTheKeyboardCorner) {
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  MotionPolicy motion(false);
  KeyboardCue cue(theme, motion);
  EXPECT_EQ(cue.picture(), KeyboardCue::Picture::menuBar);
  cue.setKeyCaps({QStringLiteral("Fn")});
  EXPECT_EQ(cue.picture(), KeyboardCue::Picture::fnCorner);
  cue.setKeyCaps({QStringLiteral("Fn"), QStringLiteral("Space")});
  EXPECT_EQ(cue.picture(), KeyboardCue::Picture::caps);
}

TEST(AssistantGuideTest, WithoutQuickCaptureItShowsTheKeyboardAndTheUnsetTexts) {
  OnboardingHarness h;
  OnboardingPage& page = h.show();
  // This guide starts at the welcome step, as the start flag is not set. Four advances pass
  // permissions, try-it and meeting and end at the assistant.
  for (int i = 0; i < 4; ++i)
    page.advance();
  h.settle();
  auto* step = qobject_cast<VoiceAssistantGuideStep*>(page.currentStep());
  ASSERT_NE(step, nullptr);
  const AppL10n l10n = h.shell.context->l10n();
  // Nothing was published, so no shortcut is bound: the keyboard symbol stands in for the key
  // caps, and exactly one of the two is visible.
  EXPECT_TRUE(step->keyboardSymbol()->isVisible());
  EXPECT_FALSE(step->keyCaps()->isVisible());
  EXPECT_EQ(step->shortcutAction()->text(),
            l10n.string(QStringLiteral("onboardingAssistantShortcutUnset")));
  EXPECT_EQ(step->shortcutHint()->text(),
            l10n.string(QStringLiteral("onboardingAssistantShortcutSetupHint")));
}

TEST(AssistantGuideTest, TheCardsStackBelow520OfUnscaledWidth) {
  EXPECT_TRUE(assistantCardsStack(519, 1.0));
  EXPECT_FALSE(assistantCardsStack(520, 1.0));
  // The width is divided by the scale before it is compared: 600 / 1.25 = 480, which is below 520,
  // so the cards stack although 600 alone would not. The limit itself does not stack, as the line
  // above shows.
  EXPECT_TRUE(assistantCardsStack(600, 1.25));
  EXPECT_EQ(assistantTasksCard().exampleKeys.size(), 2);
  // The key is a C string, so it is compared by content; EXPECT_EQ would compare the pointers.
  EXPECT_STREQ(assistantSearchCard().leadInKey, "onboardingAssistantTrySaying");
}

}  // namespace
}  // namespace orvane::test
