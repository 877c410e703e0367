/*
 * Checks the sizes the capsule takes for a visual state and how its texts break into lines. The
 * layout gets its text measure and line height as functions, so most tests pass fakes with round
 * numbers and work out the expected sums by hand. They go from the width of a compact capsule,
 * through content and panel sizes and the wrapping of a single text, to the number of lines a
 * whole state is given. The last two tests use real measures, which need the pinned fonts loaded
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "platform/src/overlay/overlay_capsule_layout.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;
using Mode = OverlayMode;

// Parsed on the first call and shared afterwards. The metrics are returned by value, since the
// payload and the parsed tokens end with the lambda. The payload has to parse for this to work.
const OverlayCapsuleMetrics& metrics() {
  static const OverlayCapsuleMetrics m = [] {
    const EncodableValue payload(tokenPayload());
    return OverlayCapsuleTokens::parse(&payload, true)->metrics;
  }();
  return m;
}

// One pixel per character and font pixel, and 1000 more for monospaced digits, so that a row
// shows which text and which font decided the width. Marks that take no room, as the isolates
// around a name, count nothing.
double fakeMeasure(const QString& text, double size, qint64, bool monospacedDigits) {
  // Counts UTF-16 units, so an expected width can be worked out by counting characters as long as
  // each of them takes one unit.
  const auto shown = std::count_if(text.begin(), text.end(),
                                   [](QChar c) { return c.category() != QChar::Other_Format; });
  return static_cast<double>(shown) * size + (monospacedDigits ? 1000 : 0);
}

OverlayVisualState state(Mode mode, QString title, QString subtitle = {},
                         OverlayControls controls = {}) {
  OverlayVisualState s;
  s.mode = mode;
  s.title = std::move(title);
  s.subtitle = std::move(subtitle);
  s.controls = controls;
  return s;
}

// The pause control alone. It adds 40 to the width while listening, paused, processing or in a
// draft, and nothing to an inserted state.
constexpr OverlayControls kPause{true, false, false};

// Title characters count 13 pixels, subtitle characters 11. With the application's tokens:
// l = 16, m = 12, the glyph 20, the reserve 34, the active spacing 16, the waveform slot 88.
TEST(OverlayCapsuleLayout, CompactWidths) {
  const OverlayCapsuleLayout layout(fakeMeasure);
  const QString long30(30, u'x');
  struct Case {
    const char* name;
    OverlayVisualState s;
    double width;
  };
  // Inserted, failed and answer share one sum: 20 + 12 + 32 + 34 = 98 plus the wider of the two
  // texts. "Text inserted" has 13 characters of 11 pixels, 143, against 52 for "Done", which gives
  // 241. Thirty title characters would need 390 + 98 = 488 and are held to 268 when inserted and
  // to 308 when failed. Listening and paused have the waveform and the active spacing where the
  // others have the glyph and its gap.
  const Case cases[] = {
      {"hidden: no reserve", state(Mode::hidden, "Orvane"), 78 + 12 + 32 + 20},
      {"hidden with no texts", state(Mode::hidden, ""), 12 + 32 + 20},
      {"inserted: the subtitle is wider", state(Mode::inserted, "Done", "Text inserted"),
       20 + 12 + 32 + 143 + 34},
      {"inserted: capped at its own width", state(Mode::inserted, long30), 268},
      {"inserted: the pause control adds nothing",
       state(Mode::inserted, "Done", "Text inserted", kPause), 241},
      {"failed: capped at the capsule width", state(Mode::failed, long30), 308},
      {"answer", state(Mode::answer, "agentDirect"), 20 + 12 + 32 + 143 + 34},
      {"listening", state(Mode::listening, "Meeting"), 91 + 32 + 88 + 16 + 34},
      {"listening with pause", state(Mode::listening, "Meeting", "", kPause),
       91 + 32 + 88 + 16 + 40 + 34},
      {"paused with pause", state(Mode::paused, "Voice", "", kPause), 65 + 32 + 88 + 16 + 40 + 34},
      {"paused, capped", state(Mode::paused, long30, "", kPause), 308},
      {"processing", state(Mode::processing, "Wait"), 52 + 32 + 20 + 16 + 34},
      {"processing with pause", state(Mode::processing, "Wait", "", kPause), 194},
      {"draft with pause", state(Mode::draft, "Wait", "", kPause), 194},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(layout.compactWidth(c.s, metrics()), c.width) << c.name;

  // The title's 7 × 13 = 91 wins over the subtitle's 5 × 11 = 55. With the flag set the subtitle
  // measures 1055, which shows both that the flag reaches the measure and that textWidth() applies
  // no cap.
  OverlayVisualState monospaced = state(Mode::paused, "Meeting", "62:05");
  EXPECT_DOUBLE_EQ(layout.textWidth(monospaced, metrics()), 91);
  monospaced.usesMonospacedSubtitle = true;
  EXPECT_DOUBLE_EQ(layout.textWidth(monospaced, metrics()), 1055);
}

TEST(OverlayCapsuleLayout, ContentAndPanelSizes) {
  const OverlayCapsuleLayout layout(fakeMeasure);
  using Anchor = OverlayCapsuleLayout::ResizeAnchor;

  OverlayVisualState transcript = state(Mode::listening, "Voice");
  transcript.previewText = "hello";
  OverlayVisualState meetingDraft = state(Mode::draft, "Draft ready");
  meetingDraft.recordingMode = OverlayRecordingKind::multiSpeaker;
  OverlayVisualState completion = state(Mode::inserted, "Saved");
  // An ordinary insertion stops at 268 pixels; with this flag the same mode takes the wide 468.
  completion.isCaptureCompletion = true;
  OverlayVisualState answer = state(Mode::answer, "agentDirect");
  answer.answer = OverlayAnswerContent::parse(
      answerMap(EncodableList{sourceMap("https://a.org"), sourceMap("https://b.org")}), "", "",
      std::nullopt, {});
  // Without this stop, a refused answer would silently turn the answer rows into the last row, the
  // answer mode without an answer.
  ASSERT_TRUE(answer.answer);

  struct Case {
    const char* name;
    OverlayVisualState s;
    bool expanded;
    QSizeF content;
    Anchor anchor;
  };
  const Case cases[] = {
      {"a dictation draft is compact",
       state(Mode::draft, "Wait"),
       false,
       {154, 58},
       Anchor::center},
      {"a meeting draft", meetingDraft, false, {468, 96}, Anchor::center},
      {"a capture completion", completion, false, {468, 58}, Anchor::center},
      {"the live transcript", transcript, false, {468, 148}, Anchor::center},
      {"an answer, sources collapsed: the least height", answer, false, {468, 148}, Anchor::top},
      {"an answer, two sources expanded", answer, true, {468, 216}, Anchor::top},
      {"the answer mode without answer",
       state(Mode::answer, "agentDirect"),
       true,
       {468, 58},
       Anchor::top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layout.contentSize(c.s, metrics(), c.expanded), c.content);
    // The panel adds 24 to both dimensions whatever the state, so 468 × 148 of content needs 492 ×
    // 172.
    EXPECT_EQ(layout.panelSize(c.s, metrics(), c.expanded), c.content + QSizeF(24, 24));
    EXPECT_EQ(OverlayCapsuleLayout::resizeAnchor(c.s), c.anchor);
  }
}

// Three pixels more than the font's size.
double fakeLineHeight(double size, qint64) {
  return size + 3;
}

// Ten pixels per character at size 10.
TEST(OverlayCapsuleLayout, WrapsAtLineBreaksWithinTheWidthAndEllipsisOnlyPastTheLastLine) {
  const OverlayCapsuleLayout layout(fakeMeasure, fakeLineHeight);
  struct Case {
    const char* name;
    QString text;
    double width;
    int maxLines;
    QStringList lines;
  };
  // The width limit is inclusive: ten characters fill 100 pixels exactly and stay whole. At 90
  // pixels the last line holds nine, so eight remain before the ellipsis. In the row of 50 the
  // space before the ellipsis is dropped, which leaves four characters, not five. Six Chinese
  // characters would fit into 60, but the seventh is a comma that may not start a line, so the
  // sixth moves down with it and the first line keeps five.
  const Case cases[] = {
      {"empty", "", 100, 2, {}},
      {"fits exactly", "short text", 100, 2, {"short text"}},
      {"between words", "alpha beta gamma delta", 120, 2, {"alpha beta", "gamma delta"}},
      {"spaces at the break are dropped", "alpha    beta", 60, 2, {"alpha", "beta"}},
      {"a word wider than the line breaks inside it",
       "abcdefghijklmnop",
       50,
       4,
       {"abcde", "fghij", "klmno", "p"}},
      {"the last line ends in an ellipsis",
       "one two three four five six",
       90,
       2,
       {"one two", QString::fromUtf8("three fo…")}},
      {"one line only", "one two three", 50, 1, {QString::fromUtf8("one…")}},
      // No line starts with a closing mark of Chinese punctuation.
      {"chinese",
       QString::fromUtf8("云端识别失败，请稍后重试。"),
       60,
       4,
       {QString::fromUtf8("云端识别失"), QString::fromUtf8("败，请稍后重"),
        QString::fromUtf8("试。")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList lines = layout.wrap(c.text, 10, 400, false, c.width, c.maxLines);
    EXPECT_EQ(lines, c.lines);
    // Measures the finished lines again, so an ellipsis or a space left out of the wrapping's own
    // count would show here.
    for (const QString& line : lines)
      EXPECT_LE(fakeMeasure(line, 10, 400, false), c.width) << line.toStdString();
  }
}

// `text` with "[" and "]" for the isolates that set a name into it, as the application does.
QString named(const char* text) {
  return QString::fromUtf8(text).replace(u'[', QChar(0x2068)).replace(u']', QChar(0x2069));
}

// A sentence too long for its lines keeps its words and shortens the name set into it, in the
// name's middle; ten pixels per character at size 10.
TEST(OverlayCapsuleLayout, ANameGivesWayBeforeTheSentence) {
  const OverlayCapsuleLayout layout(fakeMeasure, fakeLineHeight);
  struct Case {
    const char* name;
    const char* text;
    double width;
    int maxLines;
    std::vector<const char*> lines;
  };
  // With two lines of ten characters the name becomes "Conf…rray": "From " leaves five places for
  // the head and the ellipsis, and the tail shares the second line with "now.". A third line makes
  // room for "Conferen…m Array". A line may therefore break inside the name, right after the
  // ellipsis or at a space in the tail.
  const Case cases[] = {
      {"a name that fits is whole", "From [Desk] now.", 100, 2, {"From [Desk]", "now."}},
      {"a long name loses its middle, its head and its end stay",
       "From [Conference Room Array] now.",
       100,
       2,
       {"From [Conf…", "rray] now."}},
      {"with more room, more of the name",
       "From [Conference Room Array] now.",
       100,
       3,
       {"From", "[Conferen…m", "Array] now."}},
      {"no spaces stay at the cut", "[Desk Mic Pro]", 80, 1, {"[Desk…Pro]"}},
      {"chinese",
       "现在使用“[Conference Room Array]”录音。",
       60,
       3,
       {"现在使", "用“[Con…", "ay]”录音。"}},
      // Past that, the sentence ends in an ellipsis as any text does.
      {"even without its name the sentence is too long",
       "Recording from [Desk] now.",
       100,
       1,
       {"Recording…"}},
      {"a text without a name", "Recording from Desk now.", 100, 2, {"Recording", "from Desk…"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList expected;
    for (const char* line : c.lines)
      expected << named(line);
    // Both the input and the expected lines pass through named(), so the two isolates have to
    // survive the wrapping, even when they end up on different lines.
    const QStringList lines = layout.wrap(named(c.text), 10, 400, false, c.width, c.maxLines);
    EXPECT_EQ(lines, expected);
    for (const QString& line : lines)
      EXPECT_LE(fakeMeasure(line, 10, 400, false), c.width) << line.toStdString();
  }
}

// The text block may be as wide as the capsule at its greatest width leaves it; a subtitle too
// long for one line makes the capsule taller, never wider.
TEST(OverlayCapsuleLayout, ATextTooLongForTheWidestCapsuleTakesMoreLines) {
  const OverlayCapsuleLayout layout(fakeMeasure, fakeLineHeight);
  OverlayVisualState quick = state(Mode::listening, "Ask", QString(60, u'h'));
  quick.isQuickCapture = true;
  OverlayVisualState completion = state(Mode::inserted, "Saved", "memo");
  completion.isCaptureCompletion = true;
  struct Case {
    const char* name;
    OverlayVisualState s;
    // The greatest capsule width less what stands beside the text: 98 with a glyph (20 + 12 + 32 +
    // 34), 170 with the waveform (32 + 88 + 16 + 34), 142 with the spinner and the pause control
    // (32 + 20 + 16 + 40 + 34).
    double room;
    // The long texts are single words, so a line takes whatever fits. A room of 210 holds 19
    // characters of 11 pixels: 25 need two lines, 70 need four, and 200 would need eleven but stop
    // at four.
    qsizetype subtitleLines;
    // The height is the title line, the gap, the subtitle lines and 24 of margins, so two lines
    // give 16 + 1 + 28 + 24 = 69. A single line would come to 55, and those rows expect 58
    // instead.
    QSizeF content;
  };
  // Subtitle characters are 11 pixels wide, lines 14 high; title lines 16, 1 between them.
  const Case cases[] = {
      {"a failure that fits",
       state(Mode::failed, "Failed", "Try again."),
       308 - 98,
       1,
       {20 + 12 + 32 + 110 + 34, 58}},
      {"a failure of two lines",
       state(Mode::failed, "Failed", QString(25, u'w')),
       308 - 98,
       2,
       {308, 16 + 1 + 2 * 14 + 24}},
      {"a failure of four lines",
       state(Mode::failed, "Failed", QString(70, u'w')),
       308 - 98,
       4,
       {308, 16 + 1 + 4 * 14 + 24}},
      {"past four lines, an ellipsis",
       state(Mode::failed, "Failed", QString(200, u'w')),
       308 - 98,
       4,
       {308, 16 + 1 + 4 * 14 + 24}},
      {"inserted, capped narrower",
       state(Mode::inserted, "Done", QString(40, u'w')),
       268 - 98,
       3,
       {268, 16 + 1 + 3 * 14 + 24}},
      {"a capture's completion, wide", completion, 468 - 98, 1, {468, 58}},
      {"listening beside the waveform",
       state(Mode::listening, "Voice", QString(20, u'w')),
       308 - 170,
       2,
       {308, 16 + 1 + 2 * 14 + 24}},
      {"a quick capture's hint, wide from the start",
       quick,
       468 - 170,
       3,
       {468, 16 + 1 + 3 * 14 + 24}},
      {"processing beside the spinner and the pause control",
       state(Mode::processing, "Wait", QString(16, u'w'), kPause),
       308 - 142,
       2,
       {308, 16 + 1 + 2 * 14 + 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OverlayCapsuleLayout::hasTextBlock(c.s));
    EXPECT_DOUBLE_EQ(layout.textRoom(c.s, metrics()), c.room);
    const OverlayCapsuleLayout::TextLines lines = layout.textLines(c.s, metrics());
    EXPECT_EQ(lines.subtitle.size(), c.subtitleLines);
    EXPECT_LE(lines.width, c.room);
    EXPECT_EQ(layout.contentSize(c.s, metrics(), false), c.content);
  }
}

// A meeting that records from another microphone says so in place of its time, in the narrow
// column beside its waveform and controls, with the pinned fonts: the sentence is drawn whole
// in both languages, and a name too long for the column loses its middle.
TEST(OverlayCapsuleLayout, AMeetingSaysItsMicrophoneInAWholeSentence) {
  ASSERT_TRUE(pinFonts());
  const OverlayCapsuleLayout layout;
  struct Sentence {
    const char* before;
    const char* after;
  };
  const Sentence english{"Recording from ", " now."};
  const Sentence chinese{"现在使用“", "”录音。"};
  struct Case {
    const char* name;
    Sentence sentence;
    const char* microphone;
    bool shortened;
  };
  const char* const conference =
      "Conference Room USB Microphone Array with Echo Cancellation - Analog Stereo";
  const char* const device =
      "alsa_input.usb-Generic_USB_Audio_200901010001-00.HiFi__hw_Dock__source";
  const char* const chineseName =
      "会议室 USB 麦克风阵列（回声消除）模拟立体声输入设备（二号会议桌）";
  const Case cases[] = {
      {"en, a short name", english, "Desk Microphone", false},
      {"zh, a short name", chinese, "Desk Microphone", false},
      {"en, a long name", english, conference, true},
      {"zh, a long name", chinese, conference, true},
      {"en, a device's name without spaces", english, device, true},
      {"zh, a device's name without spaces", chinese, device, true},
      {"en, a name in Chinese", english, chineseName, true},
      {"zh, a name in Chinese", chinese, chineseName, true},
  };
  // The text as drawn, without the spaces at the breaks and the isolates.
  const auto bare = [](QString text) {
    return text.remove(u' ').remove(QChar(0x2068)).remove(QChar(0x2069));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.microphone);
    OrvaneOverlayPresentation p;
    p.mode = QStringLiteral("listening");
    p.recordingMode = QStringLiteral("multiSpeaker");
    p.text = QString::fromUtf8(c.sentence.before) + QChar(0x2068) + name + QChar(0x2069) +
             QString::fromUtf8(c.sentence.after);
    const OverlayVisualState s = p.visualState({});
    const OverlayCapsuleLayout::TextLines lines = layout.textLines(s, metrics());
    EXPECT_LE(lines.subtitle.size(), OverlayCapsuleLayout::kMaxSubtitleLines);
    EXPECT_LE(lines.width, layout.textRoom(s, metrics()));
    // Wrapping drops the space at a break, and the lines do not tell where one was. Both sides are
    // therefore compared without spaces, and the lines are joined without a separator.
    const QString drawn = bare(lines.subtitle.join(QString()));
    if (!c.shortened) {
      EXPECT_EQ(drawn, bare(*p.text));
      continue;
    }
    // One character of the name at each end is enough to show that the cut lies inside the name
    // and that the sentence around it is whole.
    const QString head = bare(QString::fromUtf8(c.sentence.before)) + name.front();
    const QString tail = name.back() + bare(QString::fromUtf8(c.sentence.after));
    EXPECT_TRUE(drawn.startsWith(head)) << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(tail)) << drawn.toStdString();
    EXPECT_EQ(drawn.count(QChar(0x2026)), 1) << drawn.toStdString();
    // An ellipsis in place of a single character would leave the length unchanged, so a shorter
    // text means that at least two were cut.
    EXPECT_LT(drawn.size(), bare(*p.text).size());
  }
}

// The application's measure with the pinned fonts: whole pixels, digits in equal cells.
TEST(OverlayCapsuleLayout, FontMeasure) {
  ASSERT_TRUE(pinFonts());
  const OverlayTextMeasure measure = fontTextMeasure();
  EXPECT_EQ(measure("", 13, 600, false), 0);
  const double title = measure("Voice Typing", 13, 600, false);
  EXPECT_EQ(title, std::ceil(title));
  // Weight and size each have to reach the font: a heavier or larger text must come out wider.
  EXPECT_GT(title, measure("Voice Typing", 13, 400, false));
  EXPECT_GT(measure("Voice Typing", 13, 400, false), measure("Voice Typing", 11, 400, false));
  EXPECT_EQ(measure("11:11", 11, 400, true), measure("00:00", 11, 400, true));
  // Equality is allowed, for a font whose digits already share one width.
  EXPECT_GE(measure("11:11", 11, 400, true), measure("11:11", 11, 400, false));
  // Chinese falls back to the CJK font: each character about as wide as the font size.
  const double chinese = measure(QString::fromUtf8("语音输入"), 13, 600, false);
  // Four characters at size 13 should come to about 52 pixels; 48 to 56 leaves one pixel either
  // way for each character.
  EXPECT_GE(chinese, 4 * 12);
  EXPECT_LE(chinese, 4 * 14);
}

}  // namespace
}  // namespace orvane::platform
