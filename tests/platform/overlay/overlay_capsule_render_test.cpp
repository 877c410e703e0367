/*
 * Draws the capsule widget from presentations and checks what comes out: its size and pixels, the
 * texts a screen reader gets, and the callbacks its buttons reach. visualState() turns a
 * presentation into a visual state, the state is applied to the view model, and the view over that
 * model draws it. The Capsule helper joins these steps and leaves animations off, so a picture
 * taken right after show() is the final one. The last three tests build model and view themselves,
 * because they need a callback in place before the view exists or animations left on.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <deque>
#include <functional>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "platform/src/overlay/overlay_answer_card.h"
#include "platform/src/overlay/overlay_capsule_view.h"
#include "platform/src/overlay/overlay_panel.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/await_task.h"
#include "tests/support/qt_printers.h"
#include "tests/support/wait_until.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;

// The texts one language supplies. `strings` goes to the view model and to visualState(),
// `answerLabels` to the parse of an answer, and the rest is content for the rows. Both languages
// fill the same keys, so a key added to one belongs in the other too.
struct Language {
  // Compared through std::string where a text depends on the language, since == on two char
  // pointers compares addresses. It is also part of the screenshot names.
  const char* name;
  OverlayStrings strings;
  QMap<QString, QString> answerLabels;
  QString quickTitle;
  QString preview;
  QString question;
  QString answer;
};

// Built on the first call and kept until the program ends, so tests may hold pointers to it.
const Language& english() {
  static const Language language{
      "en",
      {{"navVoiceInput", "Voice Input"},
       {"navMeeting", "Meeting"},
       {"uiPolishOff", "Polish off"},
       {"uiTranscribingSpeech", "Transcribing speech…"},
       {"uiInserting", "Inserting…"},
       {"uiPolishingDraft", "Polishing draft…"},
       {"uiProcessingMeeting", "Processing meeting…"},
       {"uiDraftReady", "Draft ready"},
       {"uiFinalizing", "Finalizing…"},
       {"uiDone", "Done"},
       {"uiTextInserted", "Text inserted"},
       {"uiCouldnTTranscribe", "Couldn't transcribe"},
       {"uiFinishRecording", "Finish recording"},
       {"uiCancelAndDismiss", "Cancel and dismiss"},
       {"uiPauseMeeting", "Pause meeting"},
       {"uiResumeMeeting", "Resume meeting"}},
      {{"agentSave", "Save"},
       {"agentCopy", "Copy"},
       {"agentStop", "Stop"},
       {"agentRecover", "Recover"},
       {"agentRetry", "Retry"}},
      "Quick capture",
      "so the plan for tomorrow is to move the review to ten and send the notes to everyone "
      "before lunch, then we look at the budget again on friday",
      "What changed in the release?",
      "The release moves the settings into one window, adds Chinese to the interface and makes "
      "the overlay remember where you left it. Meetings now keep their speakers apart."};
  return language;
}

const Language& chinese() {
  static const Language language{
      "zh",
      {{"navVoiceInput", "语音输入"},
       {"navMeeting", "会议"},
       {"uiPolishOff", "润色已关闭"},
       {"uiTranscribingSpeech", "正在转写语音…"},
       {"uiInserting", "正在插入…"},
       {"uiPolishingDraft", "正在润色草稿…"},
       {"uiProcessingMeeting", "正在处理会议…"},
       {"uiDraftReady", "草稿已就绪"},
       {"uiFinalizing", "正在完成…"},
       {"uiDone", "完成"},
       {"uiTextInserted", "文本已插入"},
       {"uiCouldnTTranscribe", "无法转写"},
       {"uiFinishRecording", "结束录音"},
       {"uiCancelAndDismiss", "取消并关闭"},
       {"uiPauseMeeting", "暂停会议"},
       {"uiResumeMeeting", "继续会议"}},
      {{"agentSave", "保存"},
       {"agentCopy", "复制"},
       {"agentStop", "停止"},
       {"agentRecover", "恢复"},
       {"agentRetry", "重试"}},
      "快速记录",
      "明天的计划是把评审改到十点，午饭前把会议记录发给大家，然后周五再看一次预算，"
      "另外提醒一下市场部准备下周的发布材料",
      "这个版本有什么变化？",
      "这个版本把设置放进了一个窗口，界面增加了中文，悬浮窗会记住你放置的位置。"
      "会议现在可以区分不同的发言人。"};
  return language;
}

// A sound server's name for a microphone, of a common length, set into the sentence between
// isolates as the application sends it.
const QString kLongMicrophone = QChar(0x2068) +
                                QStringLiteral(
                                    "Conference Room USB Microphone Array with Echo "
                                    "Cancellation - Analog Stereo") +
                                QChar(0x2069);

// Has to return the same text on every call: the spoken table uses it both as the input and as the
// expected description.
QString microphoneChanged(const Language& language) {
  return language.name == std::string("zh")
             ? QStringLiteral("现在使用“") + kLongMicrophone + QStringLiteral("”录音。")
             : QStringLiteral("Recording from ") + kLongMicrophone + QStringLiteral(" now.");
}

// A row holds a way to make a presentation, not a finished one, because the test builds it again
// for each language and draws it light and dark.
struct RenderCase {
  const char* name;
  std::function<OrvaneOverlayPresentation(const Language&)> make;
  // The source list of the answer is open.
  bool sourcesOpen = false;
};

// The common start of the rows. The 83'000 ms are what the spoken table expects to hear as 01:23
// for a meeting, and "multiSpeaker" is what makes a recording a meeting.
OrvaneOverlayPresentation mode(const char* name, const char* recording = "singleSpeaker") {
  OrvaneOverlayPresentation p;
  p.mode = QString::fromLatin1(name);
  p.recordingMode = QString::fromLatin1(recording);
  p.elapsedMs = 83'000;
  return p;
}

OrvaneOverlayPresentation quick(const char* name, const Language& language) {
  OrvaneOverlayPresentation p = mode(name);
  p.quickCapture = true;
  p.title = language.quickTitle;
  return p;
}

// The map goes through the real parse, so it has to satisfy the parser's rules; a refused map
// would leave the presentation in answer mode with no answer to draw.
OrvaneOverlayPresentation answer(const Language& language, const char* status, bool withText,
                                 bool withSources) {
  EncodableList sources;
  if (withSources) {
    // The source row of the click table expects this first address back, query included, so the
    // two have to change together.
    sources = {EncodableMap{{"title", "Release notes"}, {"url", "https://example.com/notes?a=1"}},
               EncodableMap{{"title", "发布说明"}, {"url", "https://docs.example.org/zh"}}};
  }
  EncodableMap map = answerMap(std::move(sources));
  map.insert("status", QString::fromLatin1(status));
  map.insert("question", language.question);
  map.insert("text", withText ? language.answer : QString());
  map.insert("recoverable", true);
  OrvaneOverlayPresentation p = mode("answer");
  p.answer = OverlayAnswerContent::parse(
      map, language.name == std::string("zh") ? "回答" : "Answer",
      language.name == std::string("zh") ? "正在思考…" : "Thinking…",
      language.name == std::string("zh") ? QStringLiteral("来源") : QStringLiteral("Sources"),
      language.answerLabels);
  return p;
}

// GoogleTest finds this function by the type of its argument and prints a failing row with it;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<RenderCase> renderCases() {
  std::vector<RenderCase> cases = {
      {"hidden", [](const Language&) { return mode("hidden"); }},
      {"listening", [](const Language&) { return mode("listening"); }},
      {"listening_with_finish",
       [](const Language&) {
         OrvaneOverlayPresentation p = mode("listening");
         // Controls are given explicitly here. Rows that leave them unset get those that
         // visualState() chooses, as the meeting in the click table, which shows a pause control
         // without asking for one.
         p.controls = OverlayControls{false, true, true};
         return p;
       }},
      {"listening_live_transcript",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("listening");
         p.previewText = l.preview;
         return p;
       }},
      {"listening_quick_capture", [](const Language& l) { return quick("listening", l); }},
      {"listening_meeting", [](const Language&) { return mode("listening", "multiSpeaker"); }},
      // The meeting records from another microphone now: said in place of its time, the
      // sentence whole and the sound server's long name shortened.
      {"listening_meeting_microphone_changed",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("listening", "multiSpeaker");
         // `text` replaces the second line: the spoken table hears 01:23 for a meeting without it
         // and this whole sentence for a meeting with it.
         p.text = microphoneChanged(l);
         return p;
       }},
      {"paused_meeting",
       [](const Language&) {
         OrvaneOverlayPresentation p = mode("paused", "multiSpeaker");
         p.subtitle = QStringLiteral("01:23");
         return p;
       }},
      {"paused_dictation", [](const Language&) { return mode("paused"); }},
      {"processing", [](const Language&) { return mode("processing"); }},
      {"processing_quick_capture_transcript",
       [](const Language& l) {
         OrvaneOverlayPresentation p = quick("processing", l);
         p.previewText = l.preview;
         p.subtitle = QStringLiteral("00:12");
         return p;
       }},
      {"processing_meeting", [](const Language&) { return mode("processing", "multiSpeaker"); }},
      // The machine ended the recording: said while what was recorded is processed.
      {"processing_recording_stopped",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("processing");
         p.text = l.name == std::string("zh") ? QStringLiteral("麦克风已停止。已录下的内容已保留。")
                                              : QStringLiteral(
                                                    "The microphone stopped. What was recorded "
                                                    "is kept.");
         return p;
       }},
      {"processing_folder_not_writable",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("processing");
         p.text = l.name == std::string("zh")
                      ? QStringLiteral(
                            "Orvane 无法写入 ~/.local/share/Orvane/Recordings，录音已停止。"
                            "已录下的内容已保留。")
                      : QStringLiteral(
                            "Orvane cannot write to ~/.local/share/Orvane/Recordings, "
                            "so recording stopped. What was recorded is kept.");
         return p;
       }},
      {"processing_meeting_disk_full",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("processing", "multiSpeaker");
         p.text = l.name == std::string("zh")
                      ? QStringLiteral("磁盘已满，录音已停止。已录下的内容已保留。")
                      : QStringLiteral(
                            "The disk is full, so recording stopped. What was recorded is kept.");
         return p;
       }},
      // A meeting's transcript is in: announced in the form with a title of its own.
      {"meeting_transcribed",
       [](const Language& l) {
         const bool zh = l.name == std::string("zh");
         OrvaneOverlayPresentation p = quick("inserted", l);
         p.title = zh ? QStringLiteral("会议已转写") : QStringLiteral("Meeting transcribed");
         p.subtitle = zh ? QStringLiteral("1 分钟 · 已保存到历史记录")
                         : QStringLiteral("1 min · saved to History");
         return p;
       }},
      // A dictation the machine cut short: its text went in, and its finish says so.
      {"inserted_cut_short",
       [](const Language& l) {
         const bool zh = l.name == std::string("zh");
         OrvaneOverlayPresentation p = quick("inserted", l);
         p.title = zh ? QStringLiteral("完成") : QStringLiteral("Finish");
         p.subtitle = zh ? QStringLiteral("文本已插入。录音被提前中断，请检查结尾部分。")
                         : QStringLiteral(
                               "Text inserted. The recording was cut short, so check the end "
                               "of it.");
         return p;
       }},
      // The cloud stream broke off while the dictation goes on recording.
      {"listening_cloud_stream_lost",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("listening");
         p.previewText = l.name == std::string("zh")
                             ? QStringLiteral(
                                   "云端识别已中断。录音仍在继续，结束后会保留，"
                                   "可在历史记录中重新转写。")
                             : QStringLiteral(
                                   "Cloud recognition stopped. Still recording: your "
                                   "recording is kept, and you can transcribe it "
                                   "again from History.");
         return p;
       }},
      {"draft", [](const Language&) { return mode("draft"); }},
      {"draft_meeting",
       [](const Language& l) {
         OrvaneOverlayPresentation p = mode("draft", "multiSpeaker");
         p.draftBody = l.preview;
         p.footnote = QStringLiteral("12:04 · 3");
         return p;
       }},
      {"inserted", [](const Language&) { return mode("inserted"); }},
      {"capture_completion", [](const Language& l) { return quick("inserted", l); }},
      {"capture_completion_attention",
       [](const Language& l) {
         OrvaneOverlayPresentation p = quick("inserted", l);
         p.captureNeedsAttention = true;
         return p;
       }},
      {"failed", [](const Language&) { return mode("failed"); }},
  };
  // Test names must outlive the table.
  static std::deque<std::string> names;
  // Four statuses in two passes make eight rows, each status once with its source list closed and
  // once with it open.
  for (const bool open : {false, true}) {
    const std::string suffix = open ? "_sources_open" : "_sources_closed";
    // The stored lambda copies `status` and `text`, because it runs long after this helper has
    // returned; `open` is read at once and kept in the row.
    const auto add = [&](const char* base, const char* status, bool text) {
      // The row keeps only the pointer from c_str(). A deque leaves its elements where they are
      // when it grows at the end, so the pointers in earlier rows stay valid. A vector could move
      // its strings, and short ones hold their characters inside the object.
      names.push_back(base + suffix);
      cases.push_back({names.back().c_str(),
                       [status, text](const Language& l) { return answer(l, status, text, true); },
                       open});
    };
    add("answer_pending", "pending", false);
    add("answer_streaming", "streaming", true);
    add("answer_completed", "completed", true);
    add("answer_failed", "failed", false);
  }
  cases.push_back({"answer_completed_without_sources",
                   [](const Language& l) { return answer(l, "completed", true, false); }});
  return cases;
}

// Compares red, green and blue, each within 10 steps: against 50, a value of 40 passes and 39 does
// not. Alpha takes no part and is checked separately where it matters.
bool near(QColor actual, QColor expected) {
  constexpr int kTolerance = 10;
  return std::abs(actual.red() - expected.red()) <= kTolerance &&
         std::abs(actual.green() - expected.green()) <= kTolerance &&
         std::abs(actual.blue() - expected.blue()) <= kTolerance;
}

// Prints #AARRGGBB, so a failure message also shows the alpha that near() leaves out.
std::string describe(QColor color) {
  return color.name(QColor::HexArgb).toStdString();
}

// One capsule over its own view model, drawn without animations.
struct Capsule {
  Capsule(const Language& language, bool dark)
      : model(*OverlayCapsuleTokens::parse(&payload, dark), language.strings,
              OverlayVisualState::hidden()),
        view(model, OverlayCapsuleView::Options{.animated = false}) {}

  void show(const OrvaneOverlayPresentation& p, const OverlayStrings& strings, bool sourcesOpen) {
    // The model remembers the open list by the answer's id, not by a flag, so without an answer
    // there is nothing to open.
    if (sourcesOpen && p.answer)
      model.setExpandedSourceAnswerId(p.answer->id);
    model.apply(p.visualState(strings));
    // Twelve fixed levels from 0.2 to at most 0.8 (the first is 0.2, as sin 0 is 0) feed the
    // waveform the same input on each run.
    for (int i = 0; i < 12; ++i)
      model.setInputLevel(static_cast<float>(0.2 + 0.6 * std::abs(std::sin(i * 0.9))));
    const QSizeF panel = view.panelSize();
    // Rounded up, so that a fractional panel size does not cut off the last column or row of
    // pixels.
    view.resize(static_cast<int>(std::ceil(panel.width())),
                static_cast<int>(std::ceil(panel.height())));
    view.show();
  }

  // Has to stay above `model`: members are initialised in the order of their declaration, and the
  // initialiser of the model reads this payload through a pointer. The view in turn follows the
  // model it refers to, and is destroyed before it.
  const EncodableValue payload{tokenPayload()};
  OverlayViewModel model;
  OverlayCapsuleView view;
};

class CapsuleRenderTest : public ::testing::TestWithParam<RenderCase> {
 protected:
  // Glyph widths decide sizes and line breaks, so the fonts are pinned before a view is made. A
  // fatal failure here keeps GoogleTest from running the test body.
  void SetUp() override { ASSERT_TRUE(pinFonts()); }
};

TEST_P(CapsuleRenderTest, DrawsTheCapsuleOfItsCanvasSizeInTheTokensColours) {
  const RenderCase& c = GetParam();
  for (const Language* language : {&english(), &chinese()}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::string(language->name) + (dark ? " dark" : " light"));
      Capsule capsule(*language, dark);
      const OrvaneOverlayPresentation p = c.make(*language);
      capsule.show(p, language->strings, c.sourcesOpen);
      const OverlayVisualState state = p.visualState(language->strings);
      const OverlayCapsuleTokens& tokens = capsule.model.tokens();

      // The expected size comes from a layout of its own with the default measure, so the view and
      // the layout have to agree on the state, the metrics and the open list.
      EXPECT_EQ(capsule.view.canvasSize(),
                OverlayCapsuleLayout().contentSize(state, tokens.metrics, c.sourcesOpen));
      // The points below are given in widget coordinates and used directly as image pixels, which
      // holds at a device pixel ratio of 1.
      const QImage image = capsule.view.grab().toImage();
      saveScreenshot(image,
                     QStringLiteral("capsule_%1_%2_%3")
                         .arg(QString::fromLatin1(c.name), QString::fromLatin1(language->name),
                              dark ? QStringLiteral("dark") : QStringLiteral("light")));
      const QRectF capsuleRect = capsule.view.capsuleRect();
      EXPECT_EQ(capsuleRect.size(), capsule.view.canvasSize());
      // The 24 pixels that the panel is larger than its content are split evenly, 12 on each side.
      EXPECT_EQ(capsuleRect.topLeft(), QPointF(12, 12));

      // In the middle and four pixels above the bottom edge, clear of the rounded corners; the
      // rows are expected to show nothing but the fill there.
      const QPoint fill(static_cast<int>(capsuleRect.center().x()),
                        static_cast<int>(capsuleRect.bottom()) - 4);
      EXPECT_TRUE(near(image.pixelColor(fill), tokens.palette.capBackground))
          << describe(image.pixelColor(fill)) << " at the capsule's fill";
      // Outside the capsule the margin stays transparent.
      EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);

      if (state.controls.finish) {
        const OverlayIconButton* finish = capsule.view.trailingControl();
        ASSERT_TRUE(finish->isVisible());
        // geometry() is relative to the button's parent, so this point matches the image only
        // while the button sits directly on the view. Five pixels above the centre meets the ring
        // of the glyph, not its middle.
        const QPoint ring = finish->geometry().center() + QPoint(0, -5);
        EXPECT_TRUE(near(image.pixelColor(ring), tokens.palette.recordingDot))
            << describe(image.pixelColor(ring)) << " on the finish glyph";
      }
    }
  }
}

// Tests are named after their rows. GoogleTest accepts only ASCII letters, digits and underscores
// there, and no name twice, which binds the names in the table.
INSTANTIATE_TEST_SUITE_P(States, CapsuleRenderTest, ::testing::ValuesIn(renderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpokenCase {
  const char* name;
  std::function<OrvaneOverlayPresentation()> make;
  // The accessible name expected, while `name` is that of the row.
  QString name_;
  QString description;
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
  *os << c.name;
}

class CapsuleSpokenTest : public ::testing::TestWithParam<SpokenCase> {};

// A screen reader reads what the capsule shows: its title as the name, its second line (or the
// live transcript shown in its place) as the description.
TEST_P(CapsuleSpokenTest, ReadsAsItIsDrawn) {
  const SpokenCase& c = GetParam();
  // The fonts are not pinned: the spoken texts do not depend on their widths, even where the
  // drawing shortens one.
  Capsule capsule(english(), false);
  capsule.show(c.make(), english().strings, false);
  EXPECT_EQ(capsule.view.accessibleName(), c.name_);
  EXPECT_EQ(capsule.view.accessibleDescription(), c.description);
}

// The expected names are values of english(): "Voice Input" is navVoiceInput, "Meeting" is
// navMeeting and "Done" is uiDone. A change of those texts has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    States, CapsuleSpokenTest,
    ::testing::Values(
        SpokenCase{"processing_with_a_reason",
                   [] {
                     OrvaneOverlayPresentation p = mode("processing");
                     p.text = QStringLiteral("The microphone stopped. What was recorded is kept.");
                     return p;
                   },
                   "Voice Input", "The microphone stopped. What was recorded is kept."},
        SpokenCase{"meeting_listening", [] { return mode("listening", "multiSpeaker"); }, "Meeting",
                   "01:23"},
        // The drawing shortens a long name; a screen reader hears it whole.
        SpokenCase{"meeting_microphone_changed",
                   [] {
                     OrvaneOverlayPresentation p = mode("listening", "multiSpeaker");
                     // As the same call gives the expected description, the isolates around the
                     // name have to be kept in it.
                     p.text = microphoneChanged(english());
                     return p;
                   },
                   "Meeting", microphoneChanged(english())},
        SpokenCase{"live_transcript",
                   [] {
                     OrvaneOverlayPresentation p = mode("listening");
                     // The double space and the line break each come out as a single space.
                     p.previewText = QStringLiteral("so the  plan\nfor tomorrow");
                     return p;
                   },
                   "Voice Input", "so the plan for tomorrow"},
        SpokenCase{"inserted", [] { return mode("inserted"); }, "Done", "Text inserted"}),
    [](const auto& info) { return std::string(info.param.name); });

// The widget of a control, found in the capsule's current drawing.
using Find = std::function<QAbstractButton*(OverlayCapsuleView&)>;

struct ClickCase {
  const char* name;
  std::function<OrvaneOverlayPresentation(const Language&)> make;
  bool sourcesOpen;
  Find control;
  // Written as the test's callbacks record a call: a bare word, or the action, the answer's id
  // and, for a source, its address, parted by spaces. A row without text expects no call at all.
  QString expected;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
  *os << c.name;
}

// Finish and dismiss are clicks on the same widget; the state shown decides which of the two
// callbacks is reached.
QAbstractButton* trailing(OverlayCapsuleView& v) {
  return v.trailingControl();
}

std::vector<ClickCase> clickCases() {
  // Wraps a getter of the answer card as a Find. The getter runs on the view the test has just
  // shown, not while the table is being built.
  const auto card = [](auto member) {
    return Find([member](OverlayCapsuleView& v) -> QAbstractButton* {
      return (v.answerCard()->*member)();
    });
  };
  // Pause and resume expect the same word, as both go through onTogglePause. The save button
  // appears twice: on a completed answer a click saves, while on a streaming one the button is
  // visible but disabled, so the click must lead nowhere.
  return {
      {"finish",
       [](const Language&) {
         OrvaneOverlayPresentation p = mode("listening");
         p.controls = OverlayControls{false, true, true};
         return p;
       },
       false, trailing, "finish"},
      {"dismiss", [](const Language&) { return mode("inserted"); }, false, trailing, "dismiss"},
      {"pause", [](const Language&) { return mode("listening", "multiSpeaker"); }, false,
       [](OverlayCapsuleView& v) -> QAbstractButton* { return v.pauseControl(); }, "pause"},
      {"resume", [](const Language&) { return mode("paused", "multiSpeaker"); }, false,
       [](OverlayCapsuleView& v) -> QAbstractButton* { return v.pauseControl(); }, "pause"},
      {"save", [](const Language& l) { return answer(l, "completed", true, true); }, false,
       card(&OverlayAnswerCard::saveButton), "save " + kAnswerId},
      {"save_while_streaming_is_disabled",
       [](const Language& l) { return answer(l, "streaming", true, true); }, false,
       card(&OverlayAnswerCard::saveButton), ""},
      {"copy", [](const Language& l) { return answer(l, "streaming", true, true); }, false,
       card(&OverlayAnswerCard::copyButton), "copy " + kAnswerId},
      {"stop", [](const Language& l) { return answer(l, "streaming", true, true); }, false,
       card(&OverlayAnswerCard::stopLink), "cancel " + kAnswerId},
      {"recover", [](const Language& l) { return answer(l, "failed", true, true); }, false,
       card(&OverlayAnswerCard::recoverLink), "recover " + kAnswerId},
      {"retry", [](const Language& l) { return answer(l, "failed", false, false); }, false,
       card(&OverlayAnswerCard::retryLink), "retry " + kAnswerId},
      {"source", [](const Language& l) { return answer(l, "completed", true, true); }, true,
       [](OverlayCapsuleView& v) -> QAbstractButton* {
         // value(0) gives a null pointer for an empty list, where an index would be out of range,
         // so a missing row fails the test's own null check.
         return v.answerCard()->sourceRows().value(0);
       },
       "source " + kAnswerId + " https://example.com/notes?a=1"},
  };
}

class CapsuleClickTest : public ::testing::TestWithParam<ClickCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(pinFonts()); }
};

TEST_P(CapsuleClickTest, ReachesTheRightCallback) {
  const ClickCase& c = GetParam();
  Capsule capsule(english(), true);
  // Collects the calls in order, so the final comparison also catches a second call or one to the
  // wrong callback.
  QStringList calls;
  capsule.model.onFinishRecording = [&] { calls.append("finish"); };
  capsule.model.onDismiss = [&] { calls.append("dismiss"); };
  capsule.model.onTogglePause = [&] { calls.append("pause"); };
  capsule.model.onAnswerAction = [&](const QString& id, const QString& action,
                                     const std::optional<QString>& url) {
    calls.append(action + u' ' + id + (url ? u' ' + *url : QString()));
  };
  capsule.show(c.make(english()), english().strings, c.sourcesOpen);
  // The two checks that follow stop the test before the click; otherwise a missing or hidden
  // control would look like a callback that did not fire.
  QAbstractButton* control = c.control(capsule.view);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible());
  QTest::mouseClick(control, Qt::LeftButton);
  EXPECT_EQ(calls, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
}

INSTANTIATE_TEST_SUITE_P(Controls, CapsuleClickTest, ::testing::ValuesIn(clickCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CapsuleSourcesToggle, OpensAndClosesTheListOfTheAnswerShown) {
  ASSERT_TRUE(pinFonts());
  Capsule capsule(english(), false);
  capsule.show(answer(english(), "completed", true, true), english().strings, false);
  // The reference is used across both clicks, so the view has to keep this card, and not build
  // another, when the list opens.
  OverlayAnswerCard& card = *capsule.view.answerCard();
  const double closedHeight = capsule.view.canvasSize().height();
  // No new state is applied after the click: the model stores the answer's id, and the rows and
  // the greater height have to follow from that alone.
  QTest::mouseClick(card.sourcesToggle(), Qt::LeftButton);
  EXPECT_EQ(capsule.model.expandedSourceAnswerId(), kAnswerId);
  EXPECT_EQ(card.sourceRows().size(), 2);
  EXPECT_GT(capsule.view.canvasSize().height(), closedHeight);
  // Closing leaves no id in the model, not an id that is blank.
  QTest::mouseClick(card.sourcesToggle(), Qt::LeftButton);
  EXPECT_EQ(capsule.model.expandedSourceAnswerId(), std::nullopt);
}

TEST(CapsuleCanvasReport, TellsTheFirstSizeOnceAndThenOnlyChanges) {
  ASSERT_TRUE(pinFonts());
  const EncodableValue payload(tokenPayload());
  OverlayViewModel model(*OverlayCapsuleTokens::parse(&payload, true), english().strings,
                         OverlayVisualState::hidden());
  std::vector<QSizeF> reports;
  // Set before the view is made, because the constructor of the view already reports the first
  // size; a callback set later would miss it.
  model.onCanvasSizeChange = [&](QSizeF size) { reports.push_back(size); };
  OverlayCapsuleView view(model, {.animated = false});
  ASSERT_EQ(reports.size(), 1U);
  // The capsule is hidden already, so applying that mode again keeps the size and must not cause a
  // second report.
  model.apply(mode("hidden").visualState(english().strings));
  EXPECT_EQ(reports.size(), 1U);
  OrvaneOverlayPresentation live = mode("listening");
  live.previewText = QStringLiteral("hello");
  model.apply(live.visualState(english().strings));
  ASSERT_EQ(reports.size(), 2U);
  // The size the layout test expects for a live transcript as well. It is the size of the content,
  // without the 24 pixels the panel adds.
  EXPECT_EQ(reports.back(), QSizeF(468, 148));
}

// The panel hides with its last state still set: a spinner left ticking there would wake the
// program every frame until the next dictation.
TEST(CapsuleSpinner, TicksOnlyWhileShown) {
  ASSERT_TRUE(pinFonts());
  const EncodableValue payload(tokenPayload());
  OverlayViewModel model(*OverlayCapsuleTokens::parse(&payload, false), english().strings,
                         OverlayVisualState::hidden());
  OverlayCapsuleView view(model, {});
  model.apply(mode("processing").visualState(english().strings));
  // The state calls for a spinner, but the view has not been shown yet.
  EXPECT_FALSE(view.isSpinnerTicking());
  view.show();
  EXPECT_TRUE(view.isSpinnerTicking());
  view.hide();
  EXPECT_FALSE(view.isSpinnerTicking());
  // No state is applied in between, so the spinner has to start again from the one still set.
  view.show();
  EXPECT_TRUE(view.isSpinnerTicking());
  // The view stays on screen here; it is the change of mode that stops the spinner.
  model.apply(mode("listening").visualState(english().strings));
  EXPECT_FALSE(view.isSpinnerTicking());
}

// A change of state moves the capsule's outline (size and corners) from the one drawn before to
// the new one, and a panel cut to the capsule (no compositor) is cut again as it moves.
TEST(CapsuleOutline, MovesFromTheOutlineDrawnBeforeToTheNewOneAndTheCutFollows) {
  ASSERT_TRUE(pinFonts());
  for (const Language* language : {&english(), &chinese()}) {
    for (const bool dark : {false, true}) {
      const QString look = QString::fromLatin1(language->name) +
                           (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
      SCOPED_TRACE(look.toStdString());
      const EncodableValue payload(tokenPayload());
      OverlayViewModel model(*OverlayCapsuleTokens::parse(&payload, dark), language->strings,
                             OverlayVisualState::hidden());
      // The panel owns the view; the model outlives both.
      OverlayPanel panel(QSizeF(520, 200), [] { return OverlayScreenSpace{}; });
      // Deleted by the panel, so it must not be deleted here; the pointer is good until the panel
      // goes at the end of the loop body.
      auto* view = new OverlayCapsuleView(model, {});
      panel.setContent(view);
      panel.show();
      model.apply(mode("listening").visualState(language->strings));
      // The change from hidden to listening is animated as well. It has to end first, or the
      // outline noted next would be one caught on the way.
      orvane::testing::awaitTask(
          orvane::test::waitUntil([view] { return !view->isTransitioning(); }));
      const OverlayCapsuleView::Outline compact = view->shownOutline();
      ASSERT_EQ(compact, view->restingOutline());
      panel.setShaped(true);

      OrvaneOverlayPresentation live = mode("listening");
      live.previewText = language->preview;
      // No event loop runs between this call and the first grab, so the animation cannot advance
      // and the picture is that of the first frame.
      model.apply(live.visualState(language->strings));
      // The resting outline is the goal and changes at once, while the shown outline is what is
      // drawn and reaches it during the transition.
      const OverlayCapsuleView::Outline grown = view->restingOutline();
      EXPECT_GT(grown.size.height(), compact.size.height());
      EXPECT_EQ(grown.radius, 15);  // the expanded capsule's corners
      // The first frame still draws the compact outline: the new capsule's top edge is empty.
      EXPECT_EQ(view->shownOutline(), compact);
      // capsuleRect() already belongs to the grown capsule, so a point four pixels below its top
      // lies inside the new shape and outside the compact one. The point is used on the panel's
      // mask as well, which needs the view to lie at the panel's origin.
      const QPoint topEdge(static_cast<int>(view->capsuleRect().center().x()),
                           static_cast<int>(view->capsuleRect().top()) + 4);
      QImage image = view->grab().toImage();
      saveScreenshot(image, QStringLiteral("capsule_growing_first_frame_") + look);
      EXPECT_EQ(image.pixelColor(topEdge).alpha(), 0);
      // The mask follows the outline being drawn, not the goal; cut to the goal at once, the panel
      // would uncover a part that is still empty.
      EXPECT_FALSE(panel.mask().contains(topEdge));

      orvane::testing::awaitTask(
          orvane::test::waitUntil([view] { return !view->isTransitioning(); }));
      EXPECT_EQ(view->shownOutline(), grown);
      image = view->grab().toImage();
      saveScreenshot(image, QStringLiteral("capsule_growing_last_frame_") + look);
      EXPECT_TRUE(near(image.pixelColor(topEdge), model.tokens().palette.capBackground))
          << describe(image.pixelColor(topEdge));
      // A mask left at the compact outline would hide this edge although the view has painted it,
      // so the mask is checked along with the pixel.
      EXPECT_TRUE(panel.mask().contains(topEdge));
    }
  }
}

}  // namespace
}  // namespace orvane::platform
