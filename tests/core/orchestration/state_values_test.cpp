/*
 * Pins down the value types that describe what the coordinator is doing: the recorder state, the
 * overlay state and the combined state that holds both. Tables pair each state with its text form
 * and with the label, icon or display text derived from it. Further tests fix what counts as
 * equal, the defaults of a new state, and which fields are cleared together. Copies of the
 * combined state share their history list, and equality of that list goes by identity, not
 * content.
 */
#include <gtest/gtest.h>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/orvane_coordinator_state.h"
#include "tests/support/opaque_values.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

const LocalizedMessage kMicMessage =
    LocalizedMessage::keyed(QStringLiteral("uiMicrophonePermissionIsRequiredToRecord"));

// Stands in for the translation look-up. Upper-casing the key makes it visible whether a text
// passed through the look-up: uiSaved comes out as UISAVED. The arguments are ignored.
QString upper(const QString& key, const LocalizedArgs&) {
  return key.toUpper();
}

struct RecorderCase {
  RecorderState state;
  const char* text;
  const char* label;
  const char* icon;
  bool activeWork;
};

TEST(RecorderStateTest, TextFormsLabelsIconsAndActiveWork) {
  // The rows with empty braces also fix the default modes: a pause belongs to a meeting and
  // processing to a voice input. A failure does not count as active work, so it is false there
  // just as in idle.
  const RecorderCase cases[] = {
      {RecorderIdle{}, "RecorderState.idle", "idle", "waveform", false},
      {RecorderRecording{RecordingMode::singleSpeaker}, "RecorderState.recording(singleSpeaker)",
       "recording Voice Input", "record.circle.fill", true},
      {RecorderRecording{RecordingMode::multiSpeaker}, "RecorderState.recording(multiSpeaker)",
       "recording Meeting", "record.circle.fill", true},
      {RecorderPaused{}, "RecorderState.paused(multiSpeaker)", "paused Meeting",
       "pause.circle.fill", true},
      {RecorderProcessing{}, "RecorderState.processing(singleSpeaker)", "processing Voice Input",
       "arrow.triangle.2.circlepath", true},
      {RecorderFailed{kMicMessage},
       "RecorderState.failed(uiMicrophonePermissionIsRequiredToRecord)",
       "failed: uiMicrophonePermissionIsRequiredToRecord", "exclamationmark.triangle.fill", false},
  };
  for (const RecorderCase& c : cases) {
    // Names the row in any failure message, since the expectations below share the same lines for
    // all rows.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toString(c.state), QString::fromLatin1(c.text));
    EXPECT_EQ(diagnosticLabel(c.state), QString::fromLatin1(c.label));
    EXPECT_EQ(menuBarIconName(c.state), QString::fromLatin1(c.icon));
    EXPECT_EQ(isActiveWork(c.state), c.activeWork);
  }
  // The mode takes part in equality, so switching from one kind of recording to another is a
  // different state.
  EXPECT_EQ(RecorderState(RecorderRecording{RecordingMode::multiSpeaker}),
            RecorderState(RecorderRecording{RecordingMode::multiSpeaker}));
  EXPECT_NE(RecorderState(RecorderRecording{RecordingMode::multiSpeaker}),
            RecorderState(RecorderRecording{RecordingMode::singleSpeaker}));
}

TEST(OverlayStateTest, TextFormsAndDisplayTexts) {
  // Its title is expected back as written, not upper-cased, because it is content and not a
  // message key.
  const CaptureCompletion completion{.title = QStringLiteral("Buy milk")};
  struct Case {
    OverlayState state;
    const char* text;
    // No value means the overlay has no text of its own to show, which differs from an empty text.
    std::optional<QString> display;
  };
  // A draft's text form gives only its length, so abc is written as 3 chars and the dictated words
  // stay out of it. An inserted notice splits in two: its first message goes to the text form, its
  // second to the display text.
  const Case cases[] = {
      {OverlayHidden{}, "OverlayState.hidden", std::nullopt},
      {OverlayListening{RecordingMode::multiSpeaker}, "OverlayState.listening(multiSpeaker)",
       std::nullopt},
      {OverlayPaused{}, "OverlayState.paused(multiSpeaker)", std::nullopt},
      {OverlayProcessing{}, "OverlayState.processing(singleSpeaker)", std::nullopt},
      {OverlayProcessing{.message = LocalizedMessage::keyed(QStringLiteral("memoUnderstanding"))},
       "OverlayState.processing(singleSpeaker)", QStringLiteral("MEMOUNDERSTANDING")},
      {OverlayDraft{QStringLiteral("abc")}, "OverlayState.draft(3 chars, singleSpeaker)",
       QStringLiteral("abc")},
      {OverlayInserted{}, "OverlayState.inserted", std::nullopt},
      {OverlayInserted{
           OverlayNotice{LocalizedMessage::keyed(QStringLiteral("uiMeetingTranscribed")),
                         LocalizedMessage::keyed(QStringLiteral("uiSaved"))}},
       "OverlayState.inserted(uiMeetingTranscribed)", QStringLiteral("UISAVED")},
      {OverlayListening{RecordingMode::singleSpeaker,
                        LocalizedMessage::keyed(QStringLiteral("streamLost"))},
       "OverlayState.listening(singleSpeaker, streamLost)", QStringLiteral("STREAMLOST")},
      {overlayCaptureCompleted(completion), "OverlayState.captureCompleted",
       QStringLiteral("Buy milk")},
      {OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))},
       "OverlayState.failed(uiCopied)", QStringLiteral("UICOPIED")},
      {overlayAnswer(OverlayAgentAnswer{}), "OverlayState.answer", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toString(c.state), QString::fromLatin1(c.text));
    EXPECT_EQ(displayText(c.state, upper), c.display);
  }
  // Without a look-up a keyed message shows its key.
  EXPECT_EQ(displayText(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))}, {}),
            QStringLiteral("uiCopied"));
}

TEST(OverlayStateTest, EqualityFollowsEachMembersRule) {
  // The mode of a pause is ignored, unlike that of a recording or of processing.
  EXPECT_EQ(OverlayState(OverlayPaused{RecordingMode::multiSpeaker}),
            OverlayState(OverlayPaused{RecordingMode::singleSpeaker}));
  EXPECT_EQ(OverlayState(OverlayDraft{QStringLiteral("a")}),
            OverlayState(OverlayDraft{QStringLiteral("a")}));
  EXPECT_NE(OverlayState(OverlayDraft{QStringLiteral("a")}),
            OverlayState(OverlayDraft{QStringLiteral("b")}));
  // A message alone makes the difference here; both sides have the same default mode.
  EXPECT_NE(OverlayState(OverlayProcessing{}),
            OverlayState(OverlayProcessing{
                .message = LocalizedMessage::keyed(QStringLiteral("memoUnderstanding"))}));
  // A meeting being transcribed is not a dictation being processed.
  EXPECT_NE(OverlayState(OverlayProcessing{}),
            OverlayState(OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt}));
  // Equal completions are still different presentations.
  const CaptureCompletion completion{.title = QStringLiteral("x")};
  // Each call makes a new presentation, so two calls with the same completion differ, while a
  // state still equals itself. Comparing by content would make a repeated completion look like no
  // change.
  const OverlayState first = overlayCaptureCompleted(completion);
  EXPECT_NE(first, overlayCaptureCompleted(completion));
  EXPECT_EQ(first, first);
  EXPECT_NE(overlayAnswer(OverlayAgentAnswer{}), overlayAnswer(OverlayAgentAnswer{}));
}

// These defaults are what holds before anything is loaded or detected, so changing one changes the
// start of every state built without arguments.
TEST(CoordinatorStateTest, InitialStateAndTextForm) {
  const OrvaneCoordinatorState state;
  EXPECT_EQ(state.recorderState, RecorderState(RecorderIdle{}));
  EXPECT_EQ(state.overlayState, OverlayState(OverlayHidden{}));
  EXPECT_EQ(state.lastVoiceInputLatencyReport, QStringLiteral("none"));
  EXPECT_TRUE(state.meetingSpeakerLabelsEnabled);
  EXPECT_TRUE(state.meetingAutoSummaryEnabled);
  EXPECT_FALSE(state.meetingStreamingTranscriptionEnabled);
  EXPECT_EQ(state.voiceInputPolishLevel, VoiceInputPolishLevel::high);
  EXPECT_EQ(state.cloudVoiceAvailability, CloudVoiceAvailability::unknown);
  EXPECT_EQ(state.activeSection, NavSection::home);
  EXPECT_EQ(state.permissions.notifications, NotificationPermissionStatus::unsupported);
  EXPECT_EQ(state.permissions.microphone, PermissionStatus::unknown);
  EXPECT_EQ(state.nativeShortcutState.healthReason, NativeShortcutHealthReason::noBindings);
  // Starts unset, which is not the same as holding an empty result.
  EXPECT_FALSE(state.latestResult.isSet());
  EXPECT_EQ(state.menuBarIconName(), QStringLiteral("waveform"));
  EXPECT_EQ(state.toString(),
            QStringLiteral("OrvaneCoordinatorState(RecorderState.idle, OverlayState.hidden, 0 "
                           "records)"));

  // Works on a copy, as the initial state is const. Twelve default records are enough, because the
  // text form uses only the number of records.
  OrvaneCoordinatorState recording = state;
  recording.recorderState = RecorderRecording{RecordingMode::multiSpeaker};
  recording.history = SharedList<HistoryRecord>::of(QList<HistoryRecord>(12));
  EXPECT_EQ(recording.toString(),
            QStringLiteral("OrvaneCoordinatorState(RecorderState.recording("
                           "multiSpeaker), OverlayState.hidden, 12 records)"));
}

TEST(CoordinatorStateTest, ClearingTheCaptureFailureClearsTheNativeErrorToo) {
  OrvaneCoordinatorState state;
  // The clearing only has to unset this value, so its content does not matter.
  state.shortcutCaptureFailure = test::opaqueShared<ShortcutValidationFailure>();
  state.shortcutCaptureFailureIntent = ShortcutIntent::meeting;
  state.nativeShortcutError = NativeShortcutError::reserved;
  state.nativeShortcutErrorTokens = {KeyCapToken{.value = QStringLiteral("K")}};
  // Set so that the last check can show that clearing an error leaves a capture in progress alone.
  state.capturingShortcutIntent = ShortcutIntent::voiceInput;

  // Four fields go together: the failure, its intent, the native error and its key tokens. Leaving
  // one behind would keep part of an old error in the state.
  state.clearShortcutCaptureFailure();
  EXPECT_FALSE(state.shortcutCaptureFailure.isSet());
  EXPECT_FALSE(state.shortcutCaptureFailureIntent);
  EXPECT_FALSE(state.nativeShortcutError);
  EXPECT_TRUE(state.nativeShortcutErrorTokens.isEmpty());
  EXPECT_EQ(state.capturingShortcutIntent, ShortcutIntent::voiceInput);
}

TEST(CoordinatorStateTest, CopiesShareCollaboratorValues) {
  OrvaneCoordinatorState state;
  // A list this long makes the cost of a deep copy plain; copying the state must only share it.
  state.history = SharedList<HistoryRecord>::of(QList<HistoryRecord>(10000));
  const OrvaneCoordinatorState copy = state;
  EXPECT_EQ(copy.history, state.history);
  EXPECT_EQ(&copy.history.get(), &state.history.get());  // one list, not a copy
  EXPECT_EQ(copy.history.size(), 10000);
  // Wrapping the same records again gives an unequal value. Code that stores a rewrapped list
  // therefore produces a changed state even when no record differs.
  EXPECT_NE(SharedList<HistoryRecord>::of(state.history.get()), state.history);
}

}  // namespace
}  // namespace orvane
