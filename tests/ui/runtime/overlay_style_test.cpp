/*
 * Checks what the overlay sends to its native side: design tokens, curves, translated strings,
 * elapsed labels, control lists, capture details and whole style maps. Small builders create
 * presentations, completions and contexts with fixed contents, and each test alters the fields it
 * cares about before calling the function under test. Short rules are checked against literal
 * tables, while the large maps are turned into JSON and compared with golden files. Times are
 * built and formatted in one fixed zone, so the expected labels do not depend on the machine's own
 * zone.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <tuple>

#include "tests/support/qt_printers.h"
#include "tests/support/ui/encodable_json.h"
#include "ui/shell/overlay_style.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Used both to build instants and to format them, so a wall-clock time put in comes back unchanged
// in a label. Changing it on one side only would shift the expected hours.
const QTimeZone kZone("Asia/Shanghai");

// Reads the arguments as wall-clock time in kZone, which is UTC+8: 2025-03-02 09:30 becomes the
// instant 01:30 UTC on the same day.
Instant localTime(int year, int month, int day, int hour, int minute) {
  return instantFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), kZone));
}

AppL10n english() {
  return AppL10n::forLanguage(LumethUILanguage::en);
}
AppL10n chinese() {
  return AppL10n::forLanguage(LumethUILanguage::zhHans);
}

// Sets only the fields shown and leaves the rest at their defaults; tests that need polishOff or
// quickCapture set them on their own copy. The style name and the dark setting feed the golden
// style maps, so changing either can alter many cases at once.
OverlayStyleContext context(AppL10n l10n = english()) {
  OverlayStyleContext c;
  c.dark = true;
  c.l10n = std::move(l10n);
  c.styleName = QStringLiteral("Email");
  c.zone = kZone;
  return c;
}

// Pass std::nullopt for a presentation that belongs to no recording, such as an answer or a hidden
// overlay.
OverlayPresentation presentation(OverlayMode mode, std::optional<RecordingMode> recordingMode) {
  OverlayPresentation p;
  p.mode = mode;
  p.recordingMode = recordingMode;
  return p;
}

// The title carries stray spaces and a line break on purpose: the detail tests expect it collapsed
// to "call the dentist". The completion time, 1 March 2025 at 20:00, is the day that "Today" and
// "Tomorrow" are measured from. No due date or time is set here; callers add one where the case
// needs it.
CaptureCompletion completion(CaptureCompletionKind kind) {
  CaptureCompletion c;
  c.kind = kind;
  c.title = QStringLiteral("  call\n the   dentist ");
  c.completedAt = localTime(2025, 3, 1, 20, 0);
  return c;
}

// Builds an answer that is still streaming, with the given number of numbered sources; 0 leaves
// the source list empty. Callers wanting another status override it afterwards.
OverlayPresentation answer(int sources) {
  OverlayPresentation p = presentation(OverlayMode::answer, std::nullopt);
  OverlayAgentAnswer a;
  a.id = QStringLiteral("a-1");
  a.question = QStringLiteral("What is the capital of Peru?");
  a.text = QStringLiteral("Lima.");
  a.mode = QStringLiteral("web");
  a.status = AnswerStatus::streaming;
  for (int i = 0; i < sources; ++i)
    a.sources << OverlayAnswerSource{QStringLiteral("Source %1").arg(i),
                                     QStringLiteral("https://example.com/%1").arg(i),
                                     QStringLiteral("example.com")};
  p.answer = a;
  return p;
}

TEST(OverlayStyleTest, TokenMapMatchesItsGoldenFileWithItsKinds) {
  const engine::EncodableMap tokens = nativeOverlayTokens();
  // Number kinds are checked directly because nlohmann::json compares an integer and a float by
  // value, so 1 and 1.0 count as equal there.
  EXPECT_EQ(tokens.size(), 37);
  // The bar count is the one plain integer; every other plain number is a double.
  EXPECT_TRUE(tokens.value(QStringLiteral("Sizing.waveformBarCount")).isInt());
  EXPECT_TRUE(tokens.value(QStringLiteral("Corner.pill")).isDouble());
  expectGoldenJson(QStringLiteral("tests/ui/runtime/golden/overlay_tokens.json"),
                   toJson(engine::EncodableValue(tokens)));
}

TEST(OverlayStyleTest, CurvesOnTheWireByNameOrControlPoints) {
  EXPECT_EQ(overlayCurveWire(OverlayCurve::easeOut()), engine::EncodableValue("easeOut"));
  EXPECT_EQ(overlayCurveWire(OverlayCurve::easeIn()), engine::EncodableValue("easeIn"));
  EXPECT_EQ(overlayCurveWire(OverlayCurve::easeInOut()), engine::EncodableValue("easeInOut"));
  // A curve that matches none of the named ones travels as its four control numbers, in the order
  // they were given.
  EXPECT_EQ(overlayCurveWire({0.2, 0.8, 0.2, 1.0}),
            engine::EncodableValue(engine::EncodableList{0.2, 0.8, 0.2, 1.0}));
}

TEST(OverlayStyleTest, StringsMapHasItsTwentyThreeTextsInBothLanguages) {
  const QMap<QString, QString> en = nativeOverlayStrings(english());
  const QMap<QString, QString> zh = nativeOverlayStrings(chinese());
  EXPECT_EQ(en.size(), 23);
  EXPECT_EQ(zh.size(), 23);
  // Texts with an argument are sent with the argument empty.
  EXPECT_EQ(en.value(QStringLiteral("recordingStyleLabel")), QStringLiteral("Style: "));
  // The two literal titles read as written in English and are translated in Chinese (the native
  // capsule titles a meeting by the key "Meeting").
  const std::tuple<const QMap<QString, QString>*, const char*, const char*> titles[] = {
      {&en, "Voice Input", "Voice Input"},
      {&en, "Meeting", "Meeting"},
      {&zh, "Voice Input", "语音输入"},
      {&zh, "Meeting", "会议"},
  };
  // The table points into en and zh, so both maps must outlive this loop. Titles go through
  // fromUtf8 because the Chinese ones are not Latin-1; the keys are plain ASCII.
  for (const auto& [strings, key, title] : titles)
    EXPECT_EQ(strings->value(QString::fromLatin1(key)), QString::fromUtf8(title)) << key;
  // Starts from an explicit object so that an empty map would give {} and not null. toStdString
  // yields UTF-8, the encoding nlohmann::json expects for its strings.
  const auto json = [](const QMap<QString, QString>& strings) {
    nlohmann::json object = nlohmann::json::object();
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
      object[it.key().toStdString()] = it.value().toStdString();
    return object;
  };
  nlohmann::json both;
  both["en"] = json(en);
  both["zh-Hans"] = json(zh);
  expectGoldenJson(QStringLiteral("tests/ui/runtime/golden/overlay_strings.json"), both);
}

TEST(OverlayStyleTest, ElapsedLabels) {
  // Hours appear only from 3600 s on and are not padded: 3599 s is 59:59, 3600 s is 1:00:00. Part
  // seconds are cut, not rounded, so 1999 ms shows 00:01. Negative times show 00:00, even when
  // they are more than an hour below zero.
  const std::pair<Duration, const char*> cases[] = {
      {0s, "00:00"},        {59s, "00:59"},    {3599s, "59:59"}, {3600s, "1:00:00"},
      {36000s, "10:00:00"}, {1999ms, "00:01"}, {-1s, "00:00"},   {-3601s, "00:00"},
  };
  for (const auto& [elapsed, label] : cases)
    EXPECT_EQ(overlayElapsedLabel(elapsed), QString::fromUtf8(label)) << label;
}

TEST(OverlayStyleTest, ControlsByModeAndRecordingMode) {
  struct Case {
    OverlayMode mode;
    std::optional<RecordingMode> recordingMode;
    QStringList controls;
  };
  const QString pause = QStringLiteral("pause");
  const QString finish = QStringLiteral("finish");
  const QString dismiss = QStringLiteral("dismiss");
  // List equality also checks order, so pause must come before finish. Multi-speaker recording
  // gets these two only while listening or paused; once processing, it gets dismiss like the
  // single-speaker case. A paused meeting keeps the name "pause", and a hidden overlay has no
  // controls.
  const Case cases[] = {
      {OverlayMode::listening, RecordingMode::multiSpeaker, {pause, finish}},
      {OverlayMode::paused, RecordingMode::multiSpeaker, {pause, finish}},
      {OverlayMode::listening, RecordingMode::singleSpeaker, {dismiss}},
      {OverlayMode::processing, RecordingMode::multiSpeaker, {dismiss}},
      {OverlayMode::hidden, std::nullopt, {}},
      {OverlayMode::answer, std::nullopt, {dismiss}},
      {OverlayMode::failed, std::nullopt, {dismiss}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(overlayControls(presentation(c.mode, c.recordingMode)), c.controls)
        << toWireName(c.mode).toStdString();
}

TEST(OverlayStyleTest, CaptureCompletionDetails) {
  CaptureCompletion record = completion(CaptureCompletionKind::record);
  record.dueTime = localTime(2025, 3, 2, 9, 30);  // a record never shows its time
  CaptureCompletion tomorrow = completion(CaptureCompletionKind::reminder);
  tomorrow.dueTime = localTime(2025, 3, 2, 9, 30);
  CaptureCompletion today = completion(CaptureCompletionKind::task);
  // A due date is a day without a time, so its detail ends at the day; a due time adds the hour
  // and minute as a further part.
  today.dueDate = QStringLiteral("2025-03-01");
  CaptureCompletion later = completion(CaptureCompletionKind::task);
  later.dueDate = QStringLiteral("2025-04-07");
  CaptureCompletion laterTimed = completion(CaptureCompletionKind::reminder);
  laterTimed.dueTime = localTime(2025, 12, 24, 18, 5);
  const CaptureCompletion unscheduled = completion(CaptureCompletionKind::reminderNeedsAttention);

  struct Case {
    CaptureCompletion completion;
    AppL10n l10n;
    const char* detail;
  };
  // Due 2 March against a completion on 1 March gives "Tomorrow", and due 1 March gives "Today".
  // Days further off are written as month and day in the context's language, as in "Apr 7" and
  // "4月7日". A reminder needing attention, with nothing due, reads "Unscheduled".
  const Case cases[] = {
      {record, english(), "call the dentist"},
      {tomorrow, english(), "call the dentist · Tomorrow · 09:30"},
      {tomorrow, chinese(), "call the dentist · 明天 · 09:30"},
      {today, english(), "call the dentist · Today"},
      {later, english(), "call the dentist · Apr 7"},
      {later, chinese(), "call the dentist · 4月7日"},
      {laterTimed, english(), "call the dentist · Dec 24 · 18:05"},
      {unscheduled, english(), "call the dentist · Unscheduled"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(captureCompletionDetail(c.completion, c.l10n, kZone), QString::fromUtf8(c.detail))
        << c.detail;
}

TEST(OverlayStyleTest, StyleMapsMatchTheirGoldenFile) {
  std::vector<std::pair<std::string, engine::EncodableMap>> cases;
  // Renders the style at the moment of the call, so a test may go on changing the same
  // presentation for its next case. Names must be unique, since they become keys in the golden
  // object and a repeated one would overwrite the earlier case.
  const auto add = [&cases](std::string name, const OverlayPresentation& p,
                            const OverlayStyleContext& c) {
    cases.emplace_back(std::move(name), nativeOverlayStyle(p, c));
  };

  OverlayPresentation meeting = presentation(OverlayMode::listening, RecordingMode::multiSpeaker);
  meeting.elapsed = 3599s;
  add("meeting-listening-59:59", meeting, context());
  meeting.mode = OverlayMode::paused;
  meeting.elapsed = 3600s;
  add("meeting-paused-1:00:00", meeting, context());
  // The mode has to be set back from paused, as this presentation is reused from the case before.
  meeting.mode = OverlayMode::listening;
  meeting.elapsed = -5s;
  add("meeting-listening-negative", meeting, context());

  OverlayPresentation listening =
      presentation(OverlayMode::listening, RecordingMode::singleSpeaker);
  // Whitespace alone stands in for a preview with nothing to show; it is rendered with polish off,
  // with polish on, and in Chinese.
  listening.previewText = QStringLiteral(" \n\t ");
  OverlayStyleContext polishOff = context();
  polishOff.polishOff = true;
  add("dictation-listening-empty-preview-polish-off", listening, polishOff);
  add("dictation-listening-empty-preview-polish-on", listening, context());
  add("dictation-listening-empty-preview-polish-on-zh", listening, context(chinese()));
  listening.previewText = QStringLiteral("  hello\n world ");
  add("dictation-listening-preview", listening, context());

  OverlayPresentation draft = presentation(OverlayMode::draft, RecordingMode::singleSpeaker);
  draft.text = QStringLiteral("   ");
  add("draft-blank", draft, context());
  add("draft-blank-zh", draft, context(chinese()));

  OverlayPresentation captured = presentation(OverlayMode::inserted, RecordingMode::singleSpeaker);
  captured.captureCompletion = completion(CaptureCompletionKind::record);
  add("capture-record", captured, context());
  captured.captureCompletion = completion(CaptureCompletionKind::task);
  captured.captureCompletion->dueDate = QStringLiteral("2025-04-07");
  add("capture-task", captured, context());
  // Assigning a fresh completion replaces the whole value, so the due date of the task case does
  // not leak into the reminder. It must also come before the due time is set through the arrow.
  captured.captureCompletion = completion(CaptureCompletionKind::reminder);
  captured.captureCompletion->dueTime = localTime(2025, 3, 2, 9, 30);
  add("capture-reminder-tomorrow-09:30", captured, context());
  captured.captureCompletion = completion(CaptureCompletionKind::reminderNeedsAttention);
  add("capture-reminder-needs-attention", captured, context());

  // A finished meeting: being transcribed, then announced in its own words.
  add("meeting-processing", presentation(OverlayMode::processing, RecordingMode::multiSpeaker),
      context());
  OverlayPresentation transcribed = presentation(OverlayMode::inserted, std::nullopt);
  transcribed.title = QStringLiteral("Meeting transcribed");
  transcribed.text = QStringLiteral("2 min · saved to History");
  add("meeting-transcribed", transcribed, context());

  OverlayStyleContext asking = context();
  asking.quickCapture = true;
  add("quick-capture-listening", presentation(OverlayMode::listening, RecordingMode::singleSpeaker),
      asking);

  // Covers no source, exactly one and several, in both languages.
  for (int sources : {0, 1, 3}) {
    add("answer-" + std::to_string(sources) + "-sources-en", answer(sources), context());
    add("answer-" + std::to_string(sources) + "-sources-zh", answer(sources), context(chinese()));
  }
  // Starts from the streaming answer, so the question and the text stay filled in while the status
  // and error key mark it as failed.
  OverlayPresentation failedAnswer = answer(0);
  failedAnswer.answer->status = AnswerStatus::failed;
  failedAnswer.answer->errorKey = QStringLiteral("agentStorageFailed");
  add("answer-failed", failedAnswer, context());

  OverlayPresentation failed = presentation(OverlayMode::failed, std::nullopt);
  add("failed-without-text", failed, context());
  add("hidden", presentation(OverlayMode::hidden, std::nullopt), context());

  // Object keys are kept sorted by nlohmann::json, so the order of the add calls above does not
  // affect the result.
  nlohmann::json golden = nlohmann::json::object();
  for (const auto& [name, style] : cases)
    golden[name] = toJson(engine::EncodableValue(style));
  expectGoldenJson(QStringLiteral("tests/ui/runtime/golden/overlay_style.json"), golden);
}

TEST(OverlayStyleTest, StyleKeysNeverCollideWithTheBaseArguments) {
  // This list is kept by hand: a new base argument is covered only once its key is added here.
  const QStringList base = {QStringLiteral("mode"),
                            QStringLiteral("recordingMode"),
                            QStringLiteral("text"),
                            QStringLiteral("previewText"),
                            QStringLiteral("level"),
                            QStringLiteral("elapsedMs"),
                            QStringLiteral("previewRevision"),
                            QStringLiteral("answer")};
  OverlayStyleContext asking = context();
  asking.quickCapture = true;
  // Combines an answer with three sources, a completed capture and quick capture in one
  // presentation, so the keys these parts bring are checked in a single pass.
  OverlayPresentation captured = answer(3);
  captured.captureCompletion = completion(CaptureCompletionKind::task);
  for (const auto& [key, value] : nativeOverlayStyle(captured, asking))
    EXPECT_FALSE(base.contains(key)) << key.toStdString();
}

}  // namespace
}  // namespace orvane::test
