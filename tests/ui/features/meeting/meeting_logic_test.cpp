// The meeting page's derived values: which stage shows, when the start and finish buttons act,
// the settings' texts, the editors' limits and the live transcript's texts and rows.
#include <gtest/gtest.h>

#include "core/src/history/history_record.h"
#include "core/src/text/code_points.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "tests/ui/features/meeting/meeting_fixtures.h"
#include "ui/features/meeting/meeting_page_logic.h"
#include "ui/features/meeting/meeting_streaming_rows.h"
#include "ui/features/meeting/minutes_text_limits.h"

namespace orvane {
namespace {

using test::meeting::dictationRecord;
using test::meeting::meetingRecord;
using test::meeting::setHistory;
using test::meeting::setProgress;

// Built on first use, after the message table's own statics.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}
const AppL10n& chinese() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::zhHans);
  return l10n;
}

// --- The stage ---

struct StageCase {
  const char* name;
  RecorderState recorder;
  // Newest first: "m" a completed meeting, "f" a failed one, "d" a dictation; ids "r0", "r1"...
  const char* history;
  // The record ids with an entry in the progress map.
  QStringList progress;
  // The ids below are checked along with the stage, because the page can show one stage and still
  // derive records for another: activeWinsOverProcessing is active and yet has r1 streaming.
  MeetingStage stage;
  // The ids the page derives; empty for none.
  QString streaming;
  QString failed;
  QString latest;
};

// Turns a row into a state. The position in the history string gives the id: "dfm" makes r0 a
// dictation, r1 a failed meeting and r2 a completed one, newest first.
OrvaneCoordinatorState stateOf(const StageCase& c) {
  OrvaneCoordinatorState state;
  state.recorderState = c.recorder;
  QList<HistoryRecord> records;
  const QString kinds = QString::fromLatin1(c.history);
  for (qsizetype i = 0; i < kinds.size(); ++i) {
    const QString id = QStringLiteral("r%1").arg(i);
    if (kinds[i] == u'd')
      records.append(dictationRecord(id));
    else
      records.append(meetingRecord(id, kinds[i] == u'f' ? MeetingTranscriptionStatus::failed
                                                        : MeetingTranscriptionStatus::completed));
  }
  setHistory(state, records);
  // The entries hold empty progress; for the stage it counts that a record's id is in the map.
  MeetingTranscriptionProgressMap map;
  for (const QString& id : c.progress)
    map.insert(id, MeetingTranscriptionProgress{});
  state.meetingTranscriptionProgress = Shared<MeetingTranscriptionProgressMap>::of(map);
  return state;
}

class MeetingStageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(MeetingStageTest, StageAndRecords) {
  const StageCase& c = GetParam();
  // Has to outlive the model, whose streaming, failed and latest are pointers to records.
  const OrvaneCoordinatorState state = stateOf(c);
  const MeetingPageModel model = meetingPageModel(state);
  EXPECT_EQ(model.stage, c.stage);
  // A null pointer turns into an empty id, the way the table writes none.
  const auto idOf = [](const HistoryRecord* record) { return record ? record->id : QString(); };
  EXPECT_EQ(idOf(model.streaming), c.streaming);
  EXPECT_EQ(idOf(model.failed), c.failed);
  EXPECT_EQ(idOf(model.latest), c.latest);
  // Progress and streaming record come together: both are set or both are null, also in the active
  // stage.
  EXPECT_EQ(model.progress != nullptr, model.streaming != nullptr);
  // The settings are hidden in the active stage and shown in the other ones, including while a
  // meeting is processed.
  EXPECT_EQ(model.showsSettings, c.stage != MeetingStage::active);
}

// The rows fix the precedence active, processing, failed, idle. In "dfm" the dictation r0 is
// passed over, so r1 is the latest meeting, and as it failed the stage is failed. In "mf" the
// latest is r0, which completed, so the older failure does not count. With "mdm" and progress for
// r2 and r0, r0 streams because it is newer. A failed meeting shows as failed while the recorder
// is idle; during a dictation, processing or a failed recording the stage is idle. Progress for an
// id not in the history is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, MeetingStageTest,
    ::testing::Values(
        StageCase{"nothingYet", RecorderIdle{}, "", {}, MeetingStage::idle, "", "", ""},
        StageCase{"recordingAMeeting",
                  RecorderRecording{RecordingMode::multiSpeaker},
                  "m",
                  {},
                  MeetingStage::active,
                  "",
                  "",
                  "r0"},
        StageCase{"paused", RecorderPaused{}, "", {}, MeetingStage::active, "", "", ""},
        StageCase{"activeWinsOverProcessing",
                  RecorderRecording{RecordingMode::multiSpeaker},
                  "mm",
                  {"r1"},
                  MeetingStage::active,
                  "r1",
                  "",
                  "r0"},
        StageCase{"processingTheLatest",
                  RecorderIdle{},
                  "dm",
                  {"r1"},
                  MeetingStage::processing,
                  "r1",
                  "",
                  "r1"},
        StageCase{"processingWinsOverFailed",
                  RecorderIdle{},
                  "fm",
                  {"r1"},
                  MeetingStage::processing,
                  "r1",
                  "",
                  "r0"},
        StageCase{"theNewestWithProgressStreams",
                  RecorderIdle{},
                  "mdm",
                  {"r2", "r0"},
                  MeetingStage::processing,
                  "r0",
                  "",
                  "r0"},
        StageCase{"failedWithAnIdleRecorder",
                  RecorderIdle{},
                  "dfm",
                  {},
                  MeetingStage::failed,
                  "",
                  "r1",
                  "r1"},
        StageCase{"failedWhileADictationRecords",
                  RecorderRecording{RecordingMode::singleSpeaker},
                  "f",
                  {},
                  MeetingStage::idle,
                  "",
                  "",
                  "r0"},
        StageCase{"failedWhileTheRecorderProcesses",
                  RecorderProcessing{},
                  "f",
                  {},
                  MeetingStage::idle,
                  "",
                  "",
                  "r0"},
        StageCase{"failedWhileRecordingFailed",
                  RecorderFailed{LocalizedMessage::keyed("errorInternal")},
                  "f",
                  {},
                  MeetingStage::idle,
                  "",
                  "",
                  "r0"},
        StageCase{"onlyTheLatestMeetingCounts",
                  RecorderIdle{},
                  "mf",
                  {},
                  MeetingStage::idle,
                  "",
                  "",
                  "r0"},
        StageCase{"aFailedMeetingWithProgressIsProcessing",
                  RecorderIdle{},
                  "f",
                  {"r0"},
                  MeetingStage::processing,
                  "r0",
                  "",
                  "r0"},
        StageCase{"progressOfAnUnknownRecord",
                  RecorderIdle{},
                  "m",
                  {"gone"},
                  MeetingStage::idle,
                  "",
                  "",
                  "r0"}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// Whether the toggle acts depends on the state and, for a recording, on its mode: a running
// dictation blocks it, a running meeting does not. Processing blocks it with or without a meeting
// mode.
TEST(MeetingToggleEnabledTest, ByRecorderState) {
  const struct {
    const char* name;
    RecorderState recorder;
    bool enabled;
  } cases[] = {
      {"idle", RecorderIdle{}, true},
      {"failed", RecorderFailed{LocalizedMessage::keyed("errorInternal")}, true},
      {"paused", RecorderPaused{}, true},
      {"recordingAMeeting", RecorderRecording{RecordingMode::multiSpeaker}, true},
      {"recordingADictation", RecorderRecording{RecordingMode::singleSpeaker}, false},
      {"processing", RecorderProcessing{}, false},
      {"processingAMeeting", RecorderProcessing{RecordingMode::multiSpeaker}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(meetingToggleEnabled(c.recorder), c.enabled) << c.name;
}

// --- Texts of the page ---

TEST(MeetingTextsTest, IdleSubtitleWithAndWithoutAShortcut) {
  // Without keys the subtitle falls back to the text about the menu bar.
  EXPECT_EQ(meetingIdleSubtitle(english(), {}),
            english().string(QStringLiteral("uiRecordAMeetingFromTheMenuBarWithSpeakerLabels")));
  // The keys are joined with " + " and set between double asterisks, which stay in the returned
  // text.
  EXPECT_EQ(meetingIdleSubtitle(
                english(), {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("M")}),
            QStringLiteral("Press **Ctrl + Alt + M** to start recording. Speakers are separated "
                           "automatically; notes are generated when you finish."));
}

struct TemplateLabelCase {
  const char* name;
  MeetingMinutesTemplate stored;
  QString instructions;
  QString expected;
};

class TemplateLabelTest : public ::testing::TestWithParam<TemplateLabelCase> {};

TEST_P(TemplateLabelTest, EnglishLabel) {
  const TemplateLabelCase& c = GetParam();
  MeetingMinutesGenerationOptions options;
  options.minutesTemplate = c.stored;
  options.rawInstructions = c.instructions;
  EXPECT_EQ(minutesTemplateLabel(english(), options), c.expected);
}

// A function, unlike kSupplement: as a constant it would call english() during static
// initialization, when the message table may not be ready yet.
QString actionsName() {
  return english().string(QStringLiteral("minutesTemplateActions"));
}
const QString kSupplement = QStringLiteral(" · Supplemental requirements");

// The three older templates all read as the actions template. Instructions add the supplement to a
// built-in or older label, as in the name of the topics template followed by " · Supplemental
// requirements"; a custom template keeps its plain label even when instructions are stored.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateLabelTest,
    ::testing::Values(
        TemplateLabelCase{"brief",
                          MeetingMinutesTemplate::brief,
                          {},
                          english().string(QStringLiteral("minutesTemplateBrief"))},
        TemplateLabelCase{"olderGeneral", MeetingMinutesTemplate::general, {}, actionsName()},
        TemplateLabelCase{
            "olderProjectSync", MeetingMinutesTemplate::projectSync, {}, actionsName()},
        TemplateLabelCase{
            "olderUserInterview", MeetingMinutesTemplate::userInterview, {}, actionsName()},
        TemplateLabelCase{"builtInWithInstructions", MeetingMinutesTemplate::topics,
                          QStringLiteral("Name the owners"),
                          english().string(QStringLiteral("minutesTemplateTopics")) + kSupplement},
        TemplateLabelCase{"olderWithInstructions", MeetingMinutesTemplate::general,
                          QStringLiteral("Name the owners"), actionsName() + kSupplement},
        TemplateLabelCase{"customIgnoresInstructions", MeetingMinutesTemplate::custom,
                          QStringLiteral("Name the owners"),
                          english().string(QStringLiteral("uiCustomTemplate"))}),
    [](const ::testing::TestParamInfo<TemplateLabelCase>& info) {
      return std::string(info.param.name);
    });

TEST(MeetingTextsTest, HotwordDetailForNoneOneAndSeveralTerms) {
  const QString base = english().string(QStringLiteral("voiceHotwordsDetail"));
  // No saved terms, no second sentence: zero gives the plain detail.
  EXPECT_EQ(hotwordDetail(english(), 0), base);
  EXPECT_EQ(hotwordDetail(english(), 1),
            base + QStringLiteral(" 1 saved term is used as a keyword."));
  EXPECT_EQ(hotwordDetail(english(), 7),
            base + QStringLiteral(" 7 saved terms are used as keywords."));
  EXPECT_EQ(hotwordDetail(chinese(), 3), chinese().string(QStringLiteral("voiceHotwordsDetail")) +
                                             QStringLiteral(" 3 个已保存词汇将用作转写热词。"));
}

TEST(MeetingTextsTest, LastMeetingMeta) {
  // 1834 seconds are 30 full minutes and 34 seconds, hence 30:34.
  EXPECT_EQ(
      lastMeetingMeta(english(), meetingRecord("a", MeetingTranscriptionStatus::completed, 1834)),
      QStringLiteral("30:34"));
  // 0.4 seconds hold no whole second, so the meeting label stands in for a time of 00:00.
  EXPECT_EQ(
      lastMeetingMeta(english(), meetingRecord("b", MeetingTranscriptionStatus::completed, 0.4)),
      english().string(QStringLiteral("uiMEETING")));
}

// --- Limits of the minutes editors ---

QString repeated(const QString& unit, qsizetype times) {
  // The unit is a string, not a single QChar, because kGrin takes two UTF-16 units. Repeating it
  // 1300 times gives 1300 code points but 2600 UTF-16 units.
  QString text;
  for (qsizetype i = 0; i < times; ++i)
    text += unit;
  return text;
}

// A woman technologist: three code points, five UTF-16 units.
const QString kComposedEmoji = QStringLiteral("\U0001F469\u200D\U0001F4BB");
// One code point in two UTF-16 units, so it shows whether a cut counts code points and leaves
// pairs whole.
const QString kGrin = QStringLiteral("\U0001F600");

struct ClampCase {
  const char* name;
  QString text;
  // Picks the limit under test: clampTemplate stops at 1200 code points, clampInstructions at 800.
  QString (*clamp)(const QString&);
  QString expected;
};

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, CutsWholeCodePoints) {
  const ClampCase& c = GetParam();
  const QString clamped = c.clamp(c.text);
  EXPECT_EQ(clamped, c.expected);
  EXPECT_TRUE(c.text.startsWith(clamped));
  // No lone surrogate is ever left at the cut.
  ASSERT_FALSE(clamped.isEmpty());
  // back() needs a non-empty string, which the assertion above guarantees. A high surrogate in
  // last place would mean that a pair was split.
  EXPECT_FALSE(clamped.back().isHighSurrogate());
}

// The composed emoji brings 1198 letters to 1201 code points. Keeping 1200 leaves the woman, two
// units, and the joiner, one unit, which is why left(3) is expected. In the next row 799 letters
// and the grin make exactly 800 code points, so the pair stays and b goes; a cut at 800 UTF-16
// units would have split the pair. With 800 letters first, the whole pair goes.
INSTANTIATE_TEST_SUITE_P(
    Table, ClampTest,
    ::testing::Values(
        ClampCase{"template1300To1200", repeated("x", 1300), clampTemplate, repeated("x", 1200)},
        ClampCase{"instructions900To800", repeated("y", 900), clampInstructions,
                  repeated("y", 800)},
        ClampCase{"shorterStays", QStringLiteral("Decisions / Owners"), clampTemplate,
                  QStringLiteral("Decisions / Owners")},
        ClampCase{"exactlyTheLimitStays", repeated("z", 800), clampInstructions,
                  repeated("z", 800)},
        // The emoji's three code points count as three: its last one is cut.
        ClampCase{"composedEmojiCountsAsSeveral", repeated("a", 1198) + kComposedEmoji,
                  clampTemplate, repeated("a", 1198) + kComposedEmoji.left(3)},
        ClampCase{"pairAtTheLimitStaysWhole", repeated("a", 799) + kGrin + "b", clampInstructions,
                  repeated("a", 799) + kGrin},
        ClampCase{"pairBeyondTheLimitGoesWhole", repeated("a", 800) + kGrin, clampInstructions,
                  repeated("a", 800)},
        ClampCase{"emojiOnly", repeated(kGrin, 1300), clampTemplate, repeated(kGrin, 1200)}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST(ClampTest, CountsOfTheClampedTexts) {
  // The clamped text has 2400 UTF-16 units, so a clamp that counted units would fail here.
  EXPECT_EQ(code_points::count(clampTemplate(repeated(kGrin, 1300))), 1200);
  // Secures the arithmetic behind the composed emoji's row in the table.
  EXPECT_EQ(code_points::count(kComposedEmoji), 3);
}

// Text counts as visible when something is left beside blanks: the blank row includes the
// ideographic space U+3000 and is refused, while "  x " is valid. Built-in and older templates are
// accepted without text.
TEST(MinutesOptionsValidTest, OnlyACustomTemplateNeedsVisibleText) {
  const struct {
    const char* name;
    QString text;
    MeetingMinutesTemplate selected;
    bool valid;
  } cases[] = {
      {"customEmpty", "", MeetingMinutesTemplate::custom, false},
      {"customBlank", " \n\t\u3000", MeetingMinutesTemplate::custom, false},
      {"customOneCharacter", "  x ", MeetingMinutesTemplate::custom, true},
      {"builtInEmpty", "", MeetingMinutesTemplate::actions, true},
      {"olderEmpty", "", MeetingMinutesTemplate::general, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(minutesOptionsValid(c.text, c.selected), c.valid) << c.name;
}

// --- The live transcript ---

MeetingTranscriptionProgress progressOf(QList<SpeakerSegment> segments, QString text, int events) {
  // Text and events are given apart from the segments, so that a case can let them disagree.
  MeetingTranscriptionProgress progress;
  progress.segments = std::move(segments);
  progress.text = std::move(text);
  progress.events = events;
  return progress;
}

TEST(StreamingStatusTest, NoEventSegmentsAndUpdatesOnly) {
  using test::meeting::liveSegment;
  // The event count decides first: with no event the upload text shows, even when text is already
  // there. After that, segments switch the wording from identifying speakers to the number of
  // segments.
  const struct {
    const char* name;
    MeetingTranscriptionProgress progress;
    QString english;
  } cases[] = {
      {"noEvent", progressOf({}, {}, 0),
       english().string(QStringLiteral("uiUploadingMeetingAudio"))},
      {"textWithoutAnEvent", progressOf({}, QStringLiteral("hello"), 0),
       english().string(QStringLiteral("uiUploadingMeetingAudio"))},
      {"updatesOnly", progressOf({}, QStringLiteral("hello"), 3),
       QStringLiteral("3 updates · identifying speakers")},
      {"segments",
       progressOf({liveSegment("Speaker 1", 0, 2, "a"), liveSegment("Speaker 2", 2, 4, "b")},
                  QStringLiteral("ab"), 5),
       QStringLiteral("2 segments · 5 updates")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(streamingStatusText(c.progress, english()), c.english) << c.name;
  // Index 3 is the segments row, so the rows before it must keep their number.
  EXPECT_EQ(streamingStatusText(cases[3].progress, chinese()),
            QStringLiteral("2 个分段 · 5 次更新"));
}

TEST(StreamingRowsTest, WithoutSegmentsOnlyTheText) {
  // Text alone makes no rows, not even a pending one; it is shown through the placeholder instead.
  EXPECT_TRUE(streamingRows(progressOf({}, QStringLiteral("so far"), 2), english()).isEmpty());
  EXPECT_EQ(streamingPlaceholderText(progressOf({}, QStringLiteral("so far"), 2), english()),
            QStringLiteral("so far"));
  EXPECT_EQ(streamingPlaceholderText(progressOf({}, {}, 0), english()),
            english().string(QStringLiteral("uiUploadingMeetingAudio")));
}

struct RowsCase {
  const char* name;
  MeetingTranscriptionProgress progress;
  QList<SegmentRowContent> rows;
};

class StreamingRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(StreamingRowsTest, RowsInOrderWithThePendingRowLast) {
  EXPECT_EQ(streamingRows(GetParam().progress, english()), GetParam().rows);
}

// The body of the pending row when no streamed text beyond the segments can be told; a function
// for the same reason as actionsName().
QString waiting() {
  return english().string(QStringLiteral("meetingPendingText"));
}

// Times are cut to whole seconds, and minutes run past 60: 75.4 becomes 01:15 and 3665 becomes
// 61:05. A negative or NaN time reads 00:00. Labels are trimmed, and "speaker 2" and "SPEAKER 3"
// are respelled with a capital S. The pending body is the text after the joined segments: "Hello.
// Hi. And then" minus "Hello. Hi." leaves "And then" without its leading space. When the text
// starts differently, as with "Hullo.", or nothing remains, the waiting text stands in.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamingRowsTest,
    ::testing::Values(
        RowsCase{"pendingFollowsTheSegments",
                 progressOf({test::meeting::liveSegment("Speaker 1", 0, 75.4, "Hello. "),
                             test::meeting::liveSegment("speaker 2", 3665, 3700.9, "Hi.")},
                            QStringLiteral("Hello. Hi. And then"), 4),
                 {{"00:00-01:15", "Speaker 1", "Hello. "},
                  {"61:05-61:40", "Speaker 2", "Hi."},
                  {"--:--", "", "And then", true, true}}},
        RowsCase{"textNoLongerBeginsWithTheSegments",
                 progressOf({test::meeting::liveSegment("SPEAKER 3", 1.2, 2.8, "Hello.")},
                            QStringLiteral("Hullo. And then"), 2),
                 {{"00:01-00:02", "Speaker 3", "Hello."}, {"--:--", "", waiting(), true, true}}},
        RowsCase{"nothingPending",
                 progressOf({test::meeting::liveSegment("  Alice ", -1, qQNaN(), "Ok.")},
                            QStringLiteral("Ok."), 1),
                 {{"00:00-00:00", "Alice", "Ok."}, {"--:--", "", waiting(), true, true}}}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST(StreamingRowsTest, SpeakerLabelsInChinese) {
  const QList<SegmentRowContent> rows = streamingRows(
      progressOf({test::meeting::liveSegment("Speaker 2", 0, 1, "好")}, QStringLiteral("好"), 1),
      chinese());
  // Stops before the indexing below if a row is missing. One segment makes two rows, because the
  // pending row is added even with nothing left to show.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].speaker, QStringLiteral("发言人 2"));
  EXPECT_EQ(rows[1].body, chinese().string(QStringLiteral("meetingPendingText")));
}

}  // namespace
}  // namespace orvane
