/*
 * Resolves overlay presentations from argument maps and checks the resulting visual state field by
 * field. One helper takes the arguments through parsing and on to visualState() with a string map.
 * The default map gives each key its own name in angle brackets as text, so an expected "<uiDone>"
 * proves a lookup while a bare "uiDone" proves that there was none. The tables first fix the
 * outcome for each mode and recording kind, then vary single inputs; the last test uses the
 * brackets to collect which keys the states show.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "platform/src/overlay/overlay_capsule_strings.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;
using Mode = OverlayMode;
using Kind = OverlayRecordingKind;

// Every key of the contract with a text that shows where it came from.
OverlayStrings fullStrings() {
  OverlayStrings strings;
  for (const QString& key : overlay_capsule_strings::keys())
    strings.insert(key, QStringLiteral("<%1>").arg(key));
  return strings;
}

// Parses the arguments and resolves them against the strings. The expectation does not stop the
// test, so a failed parse returns a default state instead of dereferencing an empty optional, and
// the checks of the caller still run.
OverlayVisualState resolved(EncodableMap arguments, const OverlayStrings& strings = fullStrings()) {
  const std::optional<OrvaneOverlayPresentation> p =
      OrvaneOverlayPresentation::parse(OrvaneArgs(std::move(arguments)));
  EXPECT_TRUE(p);
  return p ? p->visualState(strings) : OverlayVisualState();
}

// The flags stand for pause, finish and dismiss, in this order; the row that sends only "dismiss"
// expects kDismiss.
constexpr OverlayControls kDismiss{false, false, true};
constexpr OverlayControls kPauseFinish{true, true, false};
constexpr OverlayControls kPauseDismiss{true, false, true};

// Each mode for dictation and for a meeting, from one presentation that carries every input.
TEST(OverlayVisualState, ResolutionOfEveryModeAndRecordingKind) {
  struct Case {
    Mode mode;
    Kind kind;
    const char* title;
    const char* subtitle;
    bool monospaced;
    OverlayControls controls;
    std::optional<QString> draftBody;
    std::optional<QString> footnote;
    // Names the mode alone for hidden, inserted, failed and answer; the other modes add the
    // recording kind.
    const char* contentIdentity;
  };
  const std::optional<QString> none;
  // Titles and subtitles without brackets did not come from the string map: they are inputs passed
  // on, such as "No speech", computed times, or fixed texts, such as "Orvane".
  const Case cases[] = {
      {Mode::hidden, Kind::singleSpeaker, "Orvane", "", false, {}, none, none, "hidden"},
      {Mode::hidden, Kind::multiSpeaker, "Orvane", "", false, {}, none, none, "hidden"},
      {Mode::listening, Kind::singleSpeaker, "<navVoiceInput>", "Style: Plain", false, kDismiss,
       none, none, "listening-singleSpeaker"},
      // A running meeting's notice of the application (another microphone) stands in place of
      // its time.
      {Mode::listening, Kind::multiSpeaker, "<Meeting>", "No speech", false, kPauseFinish, none,
       none, "listening-multiSpeaker"},
      {Mode::paused, Kind::singleSpeaker, "<Voice Input>", "62:05", true, kPauseDismiss, none, none,
       "paused-singleSpeaker"},
      {Mode::paused, Kind::multiSpeaker, "<Meeting>", "62:05", true, kPauseFinish, none, none,
       "paused-multiSpeaker"},
      // A message of the application (why the recording stopped) is the subtitle.
      {Mode::processing, Kind::singleSpeaker, "<navVoiceInput>", "No speech", false, kDismiss, none,
       none, "processing-singleSpeaker"},
      {Mode::processing, Kind::multiSpeaker, "<Meeting>", "No speech", false, kDismiss, none, none,
       "processing-multiSpeaker"},
      {Mode::draft, Kind::singleSpeaker, "<navVoiceInput>", "<uiPolishingDraft>", false, kDismiss,
       none, none, "draft-singleSpeaker"},
      {Mode::draft, Kind::multiSpeaker, "<uiDraftReady>", "<uiFinalizing>", false, kDismiss,
       QString("Body"), QString("<navMeeting>"), "draft-multiSpeaker"},
      {Mode::inserted, Kind::singleSpeaker, "<uiDone>", "<uiTextInserted>", false, kDismiss, none,
       none, "inserted"},
      {Mode::inserted, Kind::multiSpeaker, "<uiDone>", "<uiTextInserted>", false, kDismiss, none,
       none, "inserted"},
      {Mode::failed, Kind::singleSpeaker, "<uiCouldnTTranscribe>", "No speech", false, kDismiss,
       none, none, "failed"},
      {Mode::failed, Kind::multiSpeaker, "<uiCouldnTTranscribe>", "No speech", false, kDismiss,
       none, none, "failed"},
      {Mode::answer, Kind::singleSpeaker, "agentDirect", "", false, kDismiss, none, none, "answer"},
      {Mode::answer, Kind::multiSpeaker, "agentDirect", "", false, kDismiss, none, none, "answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((toText(c.mode) + u' ' + toText(c.kind)).toStdString());
    // The same full set of inputs goes to each mode, so the table also shows which are ignored:
    // "Body" surfaces only in a meeting draft, the style line only while dictation is listening,
    // the time only when paused. The time is 3725000 ms = 3725 s = 62 × 60 + 5, shown as 62:05
    // because the minutes do not roll over into hours.
    const OverlayVisualState s = resolved({{"mode", toWireName(c.mode)},
                                           {"recordingMode", toWireName(c.kind)},
                                           {"text", "No speech"},
                                           {"elapsedMs", 3725000},
                                           {"styleLine", "Style: Plain"},
                                           {"draftBody", "Body"},
                                           {"previewRevision", 7},
                                           {"dark", false},
                                           {"answer", answerMap()}});
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.recordingMode, c.kind);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.subtitle, c.subtitle);
    EXPECT_EQ(s.usesMonospacedSubtitle, c.monospaced);
    EXPECT_EQ(s.controls, c.controls);
    EXPECT_EQ(s.draftBody, c.draftBody);
    EXPECT_EQ(s.footnote, c.footnote);
    EXPECT_EQ(s.contentIdentity(), c.contentIdentity);
    EXPECT_EQ(s.previewRevision, 7);
    EXPECT_FALSE(s.isDark);
    EXPECT_TRUE(s.answer);  // read in every mode
    EXPECT_FALSE(s.isQuickCapture || s.dismissFinishesRecording || s.isCaptureCompletion);
    // Dismissal does not follow the buttons: a listening meeting has no dismiss control, yet
    // canDismiss() is true for it. Only the hidden mode refuses it.
    EXPECT_EQ(s.canDismiss(), c.mode != Mode::hidden);
  }
}

// Single inputs that change the resolution; each row names what it checks.
TEST(OverlayVisualState, InputsThatChangeTheResolution) {
  struct Case {
    const char* name;
    EncodableMap arguments;
    std::function<void(const OverlayVisualState&)> check;
    OverlayStrings strings = fullStrings();
  };
  const Case cases[] = {
      {"the preview is folded and empties the subtitle",
       {{"mode", "listening"}, {"previewText", "  two\n words \t"}, {"styleLine", "Style"}},
       [](const OverlayVisualState& s) {
         // Leading and trailing white space goes and each inner run becomes one space, so the line
         // break with its space ends as a single space.
         EXPECT_EQ(s.previewText, "two words");
         // The style line was sent as well, but it gives way to the live transcript.
         EXPECT_EQ(s.subtitle, "");
         EXPECT_TRUE(s.showsLiveTranscript());
         EXPECT_TRUE(s.showsExpandedContent());
       }},
      {"a preview of white space only is no preview",
       {{"mode", "listening"}, {"previewText", " \n "}, {"styleLine", "Style"}},
       [](const OverlayVisualState& s) {
         // White space folds to an empty text, which counts as no preview, so the style line stays
         // in the subtitle.
         EXPECT_EQ(s.previewText, "");
         EXPECT_EQ(s.subtitle, "Style");
         EXPECT_FALSE(s.showsLiveTranscript());
       }},
      {"polish off wins over the style line",
       {{"mode", "listening"}, {"styleLine", "Style"}, {"isPolishOff", true}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "<uiPolishOff>"); }},
      {"a dictation draft with polish off inserts",
       {{"mode", "draft"}, {"isPolishOff", true}, {"draftBody", "x"}, {"footnote", "y"}},
       [](const OverlayVisualState& s) {
         // The polish flag picks this text over <uiPolishingDraft>. The body and footnote that
         // were sent are dropped for dictation.
         EXPECT_EQ(s.subtitle, "<uiInserting>");
         EXPECT_EQ(s.draftBody, std::nullopt);
         EXPECT_EQ(s.footnote, std::nullopt);
       }},
      {"a meeting draft keeps its footnote and a missing body",
       {{"mode", "draft"}, {"recordingMode", "multiSpeaker"}, {"footnote", "Notes"}},
       [](const OverlayVisualState& s) {
         EXPECT_EQ(s.draftBody, std::nullopt);
         // A footnote that is sent replaces the default, which is the looked-up navMeeting in the
         // table above.
         EXPECT_EQ(s.footnote, "Notes");
       }},
      {"the elapsed label sent wins over the time",
       {{"mode", "listening"},
        {"recordingMode", "multiSpeaker"},
        {"elapsedLabel", "1:02:03"},
        {"elapsedMs", 5000}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "1:02:03"); }},
      {"a running meeting without a notice shows its time",
       {{"mode", "listening"},
        {"recordingMode", "multiSpeaker"},
        {"text", ""},
        {"elapsedMs", 5000}},
       [](const OverlayVisualState& s) {
         // With an empty notice the time takes the subtitle: 5000 ms give 00:05. The monospaced
         // style goes with the time and is off for the notice in the table above.
         EXPECT_EQ(s.subtitle, "00:05");
         EXPECT_TRUE(s.usesMonospacedSubtitle);
       }},
      {"a paused meeting keeps its paused line over a notice",
       {{"mode", "paused"},
        {"recordingMode", "multiSpeaker"},
        {"text", "Notice"},
        {"subtitle", "00:05 · Paused"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "00:05 · Paused"); }},
      {"a negative time shows 00:00",
       {{"mode", "listening"}, {"recordingMode", "multiSpeaker"}, {"elapsedMs", -5}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "00:00"); }},
      {"paused: the subtitle is the paused line, unlooked-up",
       {{"mode", "paused"}, {"subtitle", "uiDone"}, {"elapsedMs", 5000}},
       [](const OverlayVisualState& s) {
         // uiDone is a key of the map, so a lookup would have given "<uiDone>". The line that was
         // sent also wins over the elapsed time of 5000 ms.
         EXPECT_EQ(s.subtitle, "uiDone");
         EXPECT_TRUE(s.usesMonospacedSubtitle);
       }},
      {"the paused flag in another mode does not change its subtitle",
       {{"mode", "processing"}, {"paused", true}, {"subtitle", "Paused line"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "<uiTranscribingSpeech>"); }},
      {"a failure message that is a key is looked up",
       {{"mode", "failed"}, {"text", "uiDone"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, "<uiDone>"); }},
      {"a failure without message has no subtitle",
       {{"mode", "failed"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.subtitle, ""); }},
      {"a missing key shows the key",
       {{"mode", "inserted"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.title, "uiDone"); },
       OverlayStrings{{"uiTextInserted", "Text inserted"}}},
      {"controls sent win over the derived ones",
       {{"mode", "listening"},
        {"recordingMode", "multiSpeaker"},
        {"controls", EncodableList{"dismiss"}}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.controls, kDismiss); }},
      {"an unknown recording mode is dictation",
       {{"mode", "processing"}, {"recordingMode", "both"}},
       [](const OverlayVisualState& s) { EXPECT_EQ(s.recordingMode, Kind::singleSpeaker); }},
      {"quick capture listening: own texts, dismiss finishes",
       {{"mode", "listening"},
        {"quickCapture", true},
        {"title", "uiDone"},
        {"text", "Note"},
        {"previewText", "hi"}},
       [](const OverlayVisualState& s) {
         // Quick capture titles are taken literally, even when they equal a key.
         EXPECT_EQ(s.title, "uiDone");
         // Unlike plain dictation, quick capture keeps its text in the subtitle beside a preview.
         EXPECT_EQ(s.subtitle, "Note");
         EXPECT_TRUE(s.dismissFinishesRecording);
         EXPECT_FALSE(s.isCaptureCompletion);
         EXPECT_TRUE(s.isQuickCapture);
         EXPECT_TRUE(s.showsLiveTranscript());
       }},
      {"quick capture without title or texts",
       {{"mode", "processing"}, {"quickCapture", true}, {"previewText", "hi"}},
       [](const OverlayVisualState& s) {
         EXPECT_EQ(s.title, "Orvane");
         EXPECT_EQ(s.subtitle, "");
         EXPECT_FALSE(s.dismissFinishesRecording);
         EXPECT_TRUE(s.showsLiveTranscript());  // processing counts for a quick capture
       }},
      {"quick capture completion",
       {{"mode", "inserted"},
        {"quickCapture", true},
        {"subtitle", "Saved"},
        {"text", "t"},
        {"captureNeedsAttention", true}},
       [](const OverlayVisualState& s) {
         EXPECT_EQ(s.subtitle, "Saved");
         // Completion goes with the inserted mode of a quick capture; the listening row expects it
         // off.
         EXPECT_TRUE(s.isCaptureCompletion);
         EXPECT_TRUE(s.captureNeedsAttention);
       }},
      {"dictation processing with a preview shows no transcript",
       {{"mode", "processing"}, {"previewText", "hi"}},
       [](const OverlayVisualState& s) { EXPECT_FALSE(s.showsLiveTranscript()); }},
      {"a meeting with a preview shows no transcript",
       {{"mode", "listening"}, {"recordingMode", "multiSpeaker"}, {"previewText", "hi"}},
       [](const OverlayVisualState& s) { EXPECT_FALSE(s.showsLiveTranscript()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(resolved(c.arguments, c.strings));
  }
}

// Checks the string that tells one shown state from the next. Its parts are mode, recording kind,
// draft body, failure message and answer, joined by bars; an unused part stays empty but keeps its
// bar.
TEST(OverlayVisualState, Identities) {
  struct Case {
    EncodableMap arguments;
    const char* transition;
  };
  // The answer part is id, status, text length and number of sources: "an answer" has 9 characters
  // and there is one source.
  const QString answerWithSource = kAnswerId + "|streaming|9|1";
  // Inputs that the mode does not use here leave no trace: the text "x" of a listening meeting and
  // the answer sent with an inserted state both leave their parts empty.
  const Case cases[] = {
      {{{"mode", "hidden"}}, "hidden|singleSpeaker|||"},
      {{{"mode", "listening"}, {"recordingMode", "multiSpeaker"}, {"text", "x"}},
       "listening|multiSpeaker|||"},
      {{{"mode", "draft"}, {"recordingMode", "multiSpeaker"}, {"draftBody", "Body"}},
       "draft|multiSpeaker|Body||"},
      {{{"mode", "failed"}, {"text", "No speech"}}, "failed|singleSpeaker||No speech|"},
      {{{"mode", "inserted"}, {"answer", answerMap()}}, "inserted|singleSpeaker|||"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolved(c.arguments).transitionIdentity(), c.transition);

  // A streaming answer changes its identity with the length of its text.
  EncodableMap answer = answerMap(EncodableList{sourceMap("https://example.org/a")});
  EXPECT_EQ(resolved({{"mode", "answer"}, {"answer", answer}}).transitionIdentity(),
            "answer|singleSpeaker|||" + answerWithSource);
  // The length becomes 9 + 1 space + 1 flag = 11. The UTF-16 length would be 14, because a flag is
  // made of two code points with two code units each.
  answer.insert("text", QString::fromUtf8("an answer 🇫🇷"));  // a flag is one character
  EXPECT_EQ(resolved({{"mode", "answer"}, {"answer", answer}}).transitionIdentity(),
            "answer|singleSpeaker|||" + kAnswerId + "|streaming|11|1");
}

TEST(OverlayVisualState, HiddenAndLookups) {
  const OverlayVisualState& hidden = OverlayVisualState::hidden();
  EXPECT_EQ(hidden.mode, Mode::hidden);
  EXPECT_EQ(hidden.title, "Orvane");
  EXPECT_TRUE(hidden.isDark);
  EXPECT_EQ(hidden.controls, OverlayControls::none());
  EXPECT_FALSE(hidden.canDismiss());

  // The entry under the empty key is bait: an empty text must stay empty and not be looked up.
  const OverlayStrings strings{{"", "empty key"}, {"uiDone", "Finish"}};
  EXPECT_EQ(OverlayVisualState::text("", strings), "");
  EXPECT_EQ(OverlayVisualState::text("uiDone", strings), "Finish");
  EXPECT_EQ(OverlayVisualState::text("Free text", strings), "Free text");
  // No-break space, ideographic space and line break all count as white space, and each run
  // shrinks to one plain space.
  EXPECT_EQ(OverlayVisualState::foldWhitespace(QString::fromUtf8(" a\u00a0\u3000b\r\n c ")),
            "a b c");
}

// With the full map no state shows a raw key; the one key no state reads is the unreachable one.
TEST(OverlayCapsuleStrings, EveryStateShowsTheMapTexts) {
  // A key added to or dropped from the contract shows up in these counts, and the first and last
  // entries pin the ends of the order.
  EXPECT_EQ(overlay_capsule_strings::viewConsumed().size(), 19);
  EXPECT_EQ(overlay_capsule_strings::keys().size(), 23);
  EXPECT_EQ(overlay_capsule_strings::keys().first(), "navVoiceInput");
  EXPECT_EQ(overlay_capsule_strings::keys().last(), "uiNoDraftTextAvailable");

  QSet<QString> shown;
  for (const Mode mode : wireValues<Mode>()) {
    // Neither shows a text of the map: their titles are fixed and their subtitles empty.
    if (mode == Mode::answer || mode == Mode::hidden)
      continue;
    for (const Kind kind : wireValues<Kind>()) {
      // Both settings are needed: uiPolishingDraft shows only with polish on, uiInserting and
      // uiPolishOff only with it off.
      for (const bool polishOff : {false, true}) {
        const OverlayVisualState s = resolved({{"mode", toWireName(mode)},
                                               {"recordingMode", toWireName(kind)},
                                               {"isPolishOff", polishOff}});
        for (const QString& text : {s.title, s.subtitle, s.footnote.value_or("")}) {
          // A shown text equal to a key means that a lookup was missed or that the map lacks the
          // key.
          EXPECT_FALSE(overlay_capsule_strings::keys().contains(text)) << text.toStdString();
          if (text.startsWith(u'<'))
            shown << text.mid(1, text.size() - 2);
        }
      }
    }
  }
  // The help texts of the controls are read by the capsule views, not by the resolution.
  const QSet<QString> help{"uiFinishRecording", "uiCancelAndDismiss", "uiPauseMeeting",
                           "uiResumeMeeting"};
  // begin() and end() come from two calls, so viewConsumed() must return the same list both times.
  QSet<QString> expected(overlay_capsule_strings::viewConsumed().begin(),
                         overlay_capsule_strings::viewConsumed().end());
  expected -= help;
  expected.remove(overlay_capsule_strings::kUnreachableKey);
  // Sets compare both ways: an expected key that no state shows fails just as a shown key that is
  // not expected.
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace orvane::platform
