// The meeting page over a fake coordinator: its buttons, toggles and rows call the coordinator,
// the minutes-template sheet saves or changes nothing, the editors keep their limits, the live
// transcript follows its end and the reduced-motion setting, the system-audio ask runs once per
// page, and the main window builds the page for the meeting section.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/src/shortcuts/binding_table.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/widget_lookup.h"
#include "tests/ui/features/meeting/meeting_fixtures.h"
#include "ui/features/meeting/meeting_minutes_options.h"
#include "ui/features/meeting/meeting_page.h"
#include "ui/features/meeting/meeting_segment_row.h"
#include "ui/features/meeting/meeting_settings_view.h"
#include "ui/features/meeting/meeting_stage_views.h"
#include "ui/features/meeting/meeting_streaming_segment_list.h"
#include "ui/features/meeting/meeting_streaming_transcript_view.h"
#include "ui/features/meeting/meeting_toggle.h"
#include "ui/features/meeting/minutes_text_editing.h"
#include "ui/features/meeting/template_radio_list.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/widgets/meeting_progress_spinner.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;
using test::meeting::bilingualProgress;
using test::meeting::liveSegment;
using test::meeting::meetingRecord;
using test::meeting::setHistory;
using test::meeting::setProgress;

// Guards against a hang only; the waits end on their condition.
constexpr int kWaitGuardMs = 10000;
// Several animation frames: long enough for a running spinner to move.
constexpr int kFramesMs = 50;

// Built on first use, after the message table's own statics.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}

// The parameter tables call this outside any test body, so it works without a fixture.
QString en(const char* key) {
  return english().string(QString::fromLatin1(key));
}

// Holds one page over a fake coordinator. The page is handed the theme, the context and the motion
// policy, so those members are declared before it and outlive it. Motion starts reduced.
class MeetingPageTest : public ::testing::Test {
 protected:
  // Builds without showing, which is enough for tests that read state or click a widget directly;
  // tests that type or click at window positions call show() as well. A second call constructs the
  // new page before the old one is destroyed, while the coordinator and its log carry on.
  MeetingPage& build() {
    page = std::make_unique<MeetingPage>(theme, *shell.context, motion);
    page->resize(1100, 900);
    return *page;
  }
  // A failed ASSERT leaves this helper only, so the calling test records the failure and still
  // runs on. ASSERT also needs a function returning void.
  void show() {
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  // The running log since the fixture was made, so comparing it whole also proves that building
  // and publishing called nothing else. A shown page adds its system-audio ask, which is why tests
  // that call show() filter the log instead.
  QStringList& calls() { return shell.coordinator.log.calls; }
  // Destroys the page while the rest of the fixture is still whole.
  void TearDown() override { page.reset(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  MotionPolicy motion{false};
  FakeAppContext shell;
  std::unique_ptr<MeetingPage> page;
};

// --- Stages and their buttons ---

struct ButtonCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold letters, digits
  // or underscores.
  const char* name;
  // Changes the coordinator state to bring the page to the stage under test.
  std::function<void(OrvaneCoordinatorState&)> state;
  MeetingStage stage;
  // Returns the common base pointer, so one table can hold accessors of different buttons.
  std::function<HoverPressable*(const MeetingPage&)> button;
  QString label;
  // The exact log entry expected, with its argument in parentheses where there is one, as in
  // retryMeetingTranscription(r9).
  QString call;
};

class MeetingButtonTest : public MeetingPageTest,
                          public ::testing::WithParamInterface<ButtonCase> {};

// The page exists before the state is published, so the stage is reached by an update and not by
// construction. The whole log must then be the one call of the click.
TEST_P(MeetingButtonTest, TheButtonOfTheStageCallsItsOperation) {
  const ButtonCase& c = GetParam();
  build();
  shell.coordinator.publish(c.state);
  EXPECT_EQ(page->stage(), c.stage);
  HoverPressable* button = c.button(*page);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->accessibleName(), c.label);
  test::click(button);
  EXPECT_EQ(calls(), QStringList{c.call});
}

// Start and finish log the same toggle operation, and so do pause and resume; the recorder state
// decides which label the button carries. Pause and resume are even the same button, told apart
// here by its accessible name.
INSTANTIATE_TEST_SUITE_P(
    Table, MeetingButtonTest,
    ::testing::Values(
        ButtonCase{"start", [](OrvaneCoordinatorState&) {}, MeetingStage::idle,
                   [](const MeetingPage& p) -> HoverPressable* { return p.startButton(); },
                   en("meetingStartCta"), "toggleMultiSpeakerRecording"},
        ButtonCase{"pause",
                   [](OrvaneCoordinatorState& s) {
                     // The mode matters: a singleSpeaker recording leaves the page in its idle
                     // stage.
                     s.recorderState = RecorderRecording{RecordingMode::multiSpeaker};
                   },
                   MeetingStage::active,
                   [](const MeetingPage& p) -> HoverPressable* { return p.pauseButton(); },
                   en("meetingPauseShort"), "toggleMeetingPause"},
        ButtonCase{"resume", [](OrvaneCoordinatorState& s) { s.recorderState = RecorderPaused{}; },
                   MeetingStage::active,
                   [](const MeetingPage& p) -> HoverPressable* { return p.pauseButton(); },
                   en("meetingResumeShort"), "toggleMeetingPause"},
        ButtonCase{"finishWhilePaused",
                   [](OrvaneCoordinatorState& s) { s.recorderState = RecorderPaused{}; },
                   MeetingStage::active,
                   [](const MeetingPage& p) -> HoverPressable* { return p.finishButton(); },
                   en("uiFinishMeeting"), "toggleMultiSpeakerRecording"},
        ButtonCase{"retry",
                   [](OrvaneCoordinatorState& s) {
                     // The recorder keeps its default state here, so the failed record alone must
                     // bring up the failed stage. Its id has to reach the retry call.
                     setHistory(s, {meetingRecord("r9", MeetingTranscriptionStatus::failed)});
                   },
                   MeetingStage::failed,
                   [](const MeetingPage& p) -> HoverPressable* { return p.retryButton(); },
                   en("uiRetranscribe"), "retryMeetingTranscription(r9)"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// A recorder busy with something other than a meeting must not move the page out of the idle
// stage; it just takes the start button away.
TEST_F(MeetingPageTest, StartDoesNothingWhileADictationRecordsOrTheRecorderProcesses) {
  build();
  for (const RecorderState& recorder :
       {RecorderState(RecorderRecording{RecordingMode::singleSpeaker}),
        RecorderState(RecorderProcessing{})}) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) { s.recorderState = recorder; });
    EXPECT_EQ(page->stage(), MeetingStage::idle);
    EXPECT_FALSE(page->startButton()->isEnabled());
    // Clicking the disabled button shows that it is really dead and not merely drawn so; the log
    // is checked after both rounds.
    test::click(page->startButton());
  }
  EXPECT_TRUE(calls().isEmpty());
  // The button has to come back by itself once the recorder is idle, without a new page.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.recorderState = RecorderIdle{}; });
  EXPECT_TRUE(page->startButton()->isEnabled());
}

TEST_F(MeetingPageTest, TheActiveStageShowsTimeTagAndSubtitle) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderRecording{RecordingMode::multiSpeaker};
    // 3725 seconds are 3600 + 120 + 5, so one hour, two minutes and five seconds: 1:02:05, with
    // minutes and seconds padded to two digits and the hour not.
    s.recordingElapsed = std::chrono::seconds(3725);
    // Set explicitly so that the subtitle expected below does not rest on the state's default.
    s.meetingSpeakerLabelsEnabled = false;
  });
  EXPECT_EQ(page->timerText(), QStringLiteral("1:02:05"));
  EXPECT_TRUE(page->stageTag()->isLive());
  EXPECT_EQ(page->activeStage()->subtitleView()->text(), en("meetingLiveSubtitle"));
  // isHidden() reads the widget's own hidden flag, so it gives a useful answer although this page
  // was never shown; isVisible() would be false for everything here.
  EXPECT_TRUE(page->settings()->isHidden());
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.recorderState = RecorderPaused{}; });
  EXPECT_FALSE(page->stageTag()->isLive());
  EXPECT_EQ(page->activeStage()->subtitleView()->text(), en("meetingPausedSubtitle"));
}

// The subtitle has two forms: a fixed sentence while no meeting chord is bound, and one that
// starts with the shortcut once a chord is published.
TEST_F(MeetingPageTest, TheIdleSubtitleNamesTheMeetingShortcut) {
  build();
  EXPECT_EQ(page->idleStage()->subtitleView()->text(),
            en("uiRecordAMeetingFromTheMenuBarWithSpeakerLabels"));
  BindingTable table;
  table.meeting.chord =
      StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::control, HotkeyModifier::alt});
  shell.coordinator.publish(
      [&](OrvaneCoordinatorState& s) { s.shortcutBindings = Shared<BindingTable>::of(table); });
  // Only the start and the key letter are checked, which leaves the spelling of the modifiers
  // open.
  EXPECT_TRUE(page->idleStage()->subtitleView()->text().startsWith(QStringLiteral("Press ")));
  EXPECT_TRUE(page->idleStage()->subtitleView()->text().contains(QStringLiteral("M")));
}

// Processing differs from the active stage in that the settings stay on the page, below a
// transcript that is still growing.
TEST_F(MeetingPageTest, TheProcessingStageShowsTheLiveTranscript) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    setHistory(s, {meetingRecord("r1", MeetingTranscriptionStatus::transcribing)});
    setProgress(s, "r1", bilingualProgress());
  });
  EXPECT_EQ(page->stage(), MeetingStage::processing);
  EXPECT_EQ(page->processingStage()->title(), en("meetingLiveTranscriptTitle"));
  EXPECT_EQ(page->processingStage()->status(), QStringLiteral("4 segments · 9 updates"));
  EXPECT_FALSE(page->liveList()->isHidden());
  // Four segments give five rows, because the list ends with a pending row that stands for the
  // text still to come.
  EXPECT_EQ(page->liveList()->rows().size(), 5);
  EXPECT_FALSE(page->settings()->isHidden());

  // The transcription ends: the idle stage returns and the list goes.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.meetingTranscriptionProgress = {}; });
  // Only the progress was cleared; the record r1 was not touched and still says transcribing. The
  // stage therefore has to follow the progress and not the record's status alone.
  EXPECT_EQ(page->stage(), MeetingStage::idle);
  EXPECT_TRUE(page->liveList()->isHidden());
}

// The dictation record comes first in the history, yet the footer must pass over it and offer the
// meeting. With no history at all the footer is hidden.
TEST_F(MeetingPageTest, TheFooterOpensTheLatestMeetingInTheHistory) {
  build();
  EXPECT_TRUE(page->footer()->isHidden());
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    setHistory(s, {test::meeting::dictationRecord("d1"),
                   meetingRecord("r4", MeetingTranscriptionStatus::completed, 0.2)});
  });
  EXPECT_FALSE(page->footer()->isHidden());
  EXPECT_EQ(page->footer()->row()->accessibleName(), QStringLiteral("Roadmap review"));
  test::click(page->footer()->row());
  // The order counts: the record is selected before the section changes to the history.
  EXPECT_EQ(calls(), (QStringList{"selectHistory(r4)", "selectSection(history)"}));
}

// --- Settings ---

struct ToggleCase {
  const char* name;
  // A pointer to the getter, since the toggle itself exists only once the test has built its page.
  MeetingToggle* (MeetingSettingsView::*toggle)() const;
  // Writes the state field that the toggle shows.
  std::function<void(OrvaneCoordinatorState&, bool)> set;
  // The setter's name without its argument; the test appends "(true)" or "(false)".
  QString setter;
  QString title;
};

// Combine pairs each toggle with both starting values, so three cases make six tests.
class MeetingToggleTest : public MeetingPageTest,
                          public ::testing::WithParamInterface<std::tuple<ToggleCase, bool>> {};

TEST_P(MeetingToggleTest, AClickCallsTheSetterWithTheNegatedValue) {
  const ToggleCase& c = std::get<0>(GetParam());
  const bool value = std::get<1>(GetParam());
  build();
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) { c.set(s, value); });
  MeetingToggle* toggle = (page->settings()->*c.toggle)();
  EXPECT_EQ(toggle->value(), value);
  test::click(toggle);
  // A toggle that starts on must ask for off: speakerLabels with value true logs
  // setMeetingSpeakerLabelsEnabled(false).
  EXPECT_EQ(calls(), QStringList{c.setter + (value ? "(false)" : "(true)")});

  // Accessibility sees a checkable button named after the row, with the on or off word.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->state().checkable);
  // Read after the click, yet still the old value: the toggle shows what the coordinator published
  // and does not flip itself. A toggle with its own copy of the value would fail here.
  EXPECT_EQ(bool(node->state().checked), value);
  EXPECT_EQ(node->text(QAccessible::Name), c.title);
  EXPECT_EQ(node->text(QAccessible::Value), value ? en("uiOn") : en("uiOff"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeetingToggleTest,
    ::testing::Combine(
        ::testing::Values(
            ToggleCase{"speakerLabels", &MeetingSettingsView::speakerLabelsToggle,
                       [](OrvaneCoordinatorState& s, bool v) { s.meetingSpeakerLabelsEnabled = v; },
                       "setMeetingSpeakerLabelsEnabled", en("meetingSpeakerLabelsTitle")},
            ToggleCase{"streaming", &MeetingSettingsView::streamingToggle,
                       [](OrvaneCoordinatorState& s, bool v) {
                         s.meetingStreamingTranscriptionEnabled = v;
                       },
                       "setMeetingStreamingTranscriptionEnabled", en("meetingStreamingTitle")},
            ToggleCase{"autoMinutes", &MeetingSettingsView::autoMinutesToggle,
                       [](OrvaneCoordinatorState& s, bool v) { s.meetingAutoSummaryEnabled = v; },
                       "setMeetingAutoSummaryEnabled",
                       en("uiAutomaticallyGenerateMeetingMinutes")}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ToggleCase, bool>>& info) {
      // Gives names such as speakerLabels_on. The suffix is the starting value, so the _on test is
      // the one whose click asks for off.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_on" : "_off");
    });

TEST_F(MeetingPageTest, WithoutAutomaticMinutesTheTemplateRowIsDisabled) {
  build();
  show();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.meetingAutoSummaryEnabled = false; });
  SettingRow* row = page->settings()->templateRow();
  EXPECT_FALSE(row->isRowEnabled());
  // Clicks at the button's centre as a position in the page, so the press takes the route a
  // pointer would take through the disabled row.
  test::clickInWindow(page.get(),
                      page->settings()->templateButton()->mapTo(
                          page.get(), page->settings()->templateButton()->rect().center()));
  EXPECT_FALSE(page->isTemplateSheetOpen());
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.meetingAutoSummaryEnabled = true; });
  EXPECT_TRUE(row->isRowEnabled());
  test::click(page->settings()->templateButton());
  EXPECT_TRUE(page->isTemplateSheetOpen());
  // Opening the sheet must not store anything. The filter leaves out the system-audio ask that
  // showing the page may have logged.
  EXPECT_TRUE(calls().filter("Minutes").isEmpty());
}

// Looks for an exact text among all text blocks below root. isVisibleTo(&root) asks whether the
// view would show if root did, so the check also works on a page that was never shown, while texts
// hidden inside the row do not count.
bool showsText(const QWidget& root, const QString& text) {
  for (const TextBlockView* view : root.findChildren<TextBlockView*>())
    if (view->isVisibleTo(&root) && view->text() == text)
      return true;
  return false;
}

TEST_F(MeetingPageTest, TheHotwordRowCountsTheKeyTermsAndOpensTheVocabulary) {
  build();
  SettingRow* row = page->settings()->hotwordsRow();
  EXPECT_TRUE(showsText(*row, en("voiceHotwordsDetail")));
  shell.coordinator.keyterms = {QStringLiteral("Orvane")};
  // The key terms live on the coordinator and not in its state, so this publish changes nothing in
  // the state and serves only to make the row read them again.
  shell.coordinator.publish([](OrvaneCoordinatorState&) {});
  // One term takes the singular sentence, appended to the usual detail text after a space.
  EXPECT_TRUE(showsText(
      *row, en("voiceHotwordsDetail") + QStringLiteral(" 1 saved term is used as a keyword.")));
  test::click(page->settings()->manageButton());
  EXPECT_EQ(calls(), QStringList{"setShowVocabularyManager(true)"});
}

// --- The minutes-template sheet ---

void publishOptions(test::FakeCoordinator& coordinator, MeetingMinutesTemplate minutesTemplate,
                    const QString& instructions, const QString& customTemplate) {
  // Replaces the whole options object, so a test always names the template and both texts
  // together.
  coordinator.publish([&](OrvaneCoordinatorState& s) {
    s.meetingMinutesOptions = Shared<MeetingMinutesGenerationOptions>::of(
        {minutesTemplate, instructions, customTemplate});
  });
}

TEST_F(MeetingPageTest, SaveHandsTheTypedTextsAndTemplateToTheCoordinatorAndCloses) {
  build();
  show();
  // Published before the sheet opens, because the sheet takes its starting values from the stored
  // options.
  publishOptions(shell.coordinator, MeetingMinutesTemplate::actions, {}, {});
  page->openTemplateSheet();
  MeetingMinutesOptionsSheet* sheet = page->templateSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->fields().selected(), MeetingMinutesTemplate::actions);
  QTest::keyClicks(sheet->fields().instructions(), QStringLiteral("Name the owners"));
  // The instructions were typed under another template and must survive this switch, as the saved
  // values below show.
  test::click(sheet->fields().list()->row(MeetingMinutesTemplate::custom));
  QTest::keyClicks(sheet->fields().customTemplate(), QStringLiteral("Decisions / Risks"));
  test::click(sheet->saveButton());
  // Exactly one save, holding the instructions, the custom template and the chosen template in
  // that order.
  EXPECT_EQ(shell.coordinator.minutesDefaults,
            (QList<test::FakeCoordinator::MinutesDefaults>{
                {"Name the owners", "Decisions / Risks", MeetingMinutesTemplate::custom}}));
  EXPECT_FALSE(page->isTemplateSheetOpen());
}

TEST_F(MeetingPageTest, CancelAndTheScrimChangeNothing) {
  build();
  show();
  page->openTemplateSheet();
  // Typed text makes the cancel meaningful: there is an edit that could have been stored by
  // mistake.
  QTest::keyClicks(page->templateSheet()->fields().instructions(), QStringLiteral("Shorter"));
  test::click(page->templateSheet()->cancelButton());
  EXPECT_FALSE(page->isTemplateSheetOpen());

  page->openTemplateSheet();
  // Presses on the sheet stay on it; one on the scrim closes it.
  MinutesSheetLayer* layer = page->sheetLayer();
  // geometry() is in the coordinates of the sheet's parent, so the centre is mapped from the layer
  // to the page before the click.
  test::clickInWindow(page.get(),
                      layer->mapTo(page.get(), page->templateSheet()->geometry().center()));
  EXPECT_TRUE(page->isTemplateSheetOpen());
  // A point near the page's top left corner, outside the sheet and so on the scrim.
  test::clickInWindow(page.get(), QPoint(5, 5));
  EXPECT_FALSE(page->isTemplateSheetOpen());
  EXPECT_TRUE(shell.coordinator.minutesDefaults.isEmpty());
  EXPECT_TRUE(calls().filter("Minutes").isEmpty());
}

// The save button follows each edit in both directions, and the rule looks at the custom text only
// while the custom template is selected.
TEST_F(MeetingPageTest, ACustomTemplateNeedsOneVisibleCharacterBeforeSaving) {
  build();
  show();
  publishOptions(shell.coordinator, MeetingMinutesTemplate::custom, {}, {});
  page->openTemplateSheet();
  MeetingMinutesOptionsSheet* sheet = page->templateSheet();
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  QTest::keyClicks(sheet->fields().customTemplate(), QStringLiteral("   "));
  // Adds a line break to the three spaces; neither kind of white space counts as visible text.
  QTest::keyClick(sheet->fields().customTemplate(), Qt::Key_Return);
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  QTest::keyClicks(sheet->fields().customTemplate(), QStringLiteral("x"));
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  // Another template needs no text.
  QTest::keyClick(sheet->fields().customTemplate(), Qt::Key_Backspace);
  // Backspace took the x away and left the spaces and the line break, so the button has to switch
  // off again.
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  test::click(sheet->fields().list()->row(MeetingMinutesTemplate::brief));
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

TEST_F(MeetingPageTest, TheSheetStartsFromTheStoredOptionsWithinTheLimits) {
  build();
  show();
  // 900 characters are 100 over the limit for instructions, so the sheet must cut them to the
  // first 800. The short custom text passes unchanged.
  publishOptions(shell.coordinator, MeetingMinutesTemplate::general, QString(900, u'i'),
                 QStringLiteral("Keep"));
  page->openTemplateSheet();
  const MinutesOptionsFields& fields = page->templateSheet()->fields();
  // A stored general template opens as actions, and the matching row in the list is selected with
  // it.
  EXPECT_EQ(fields.selected(), MeetingMinutesTemplate::actions);
  EXPECT_TRUE(fields.list()->row(MeetingMinutesTemplate::actions)->isSelected());
  EXPECT_EQ(fields.instructions()->text(), QString(800, u'i'));
  EXPECT_EQ(fields.customTemplate()->text(), QStringLiteral("Keep"));
}

// --- The inline editor ---

class InlineOptionsTest : public ::testing::Test {
 protected:
  // Shows the editor at once because the tests type into it and click it. The wait uses EXPECT,
  // since ASSERT cannot be used in a function that returns a value.
  MeetingMinutesInlineOptions& build(MeetingMinutesInlineOptions::Options options) {
    editor = std::make_unique<MeetingMinutesInlineOptions>(theme, english(), std::move(options));
    editor->resize(640, 700);
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    return *editor;
  }
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  std::unique_ptr<MeetingMinutesInlineOptions> editor;
};

// canSave stands above the text rule: neither a filled custom template nor a template that needs
// no text may enable the button.
TEST_F(InlineOptionsTest, SavingNotAllowedKeepsSaveDisabledWhateverIsTyped) {
  int saves = 0;
  MeetingMinutesInlineOptions::Options options;
  options.start = {MeetingMinutesTemplate::custom, {}, {}};
  options.canSave = false;
  options.onSave = [&](MeetingMinutesTemplate, const QString&, const QString&) { ++saves; };
  build(options);
  QTest::keyClicks(editor->fields().customTemplate(), QStringLiteral("Agenda / Decisions"));
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  test::click(editor->fields().list()->row(MeetingMinutesTemplate::topics));
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  // The callback must stay silent too, even when the disabled button is clicked.
  test::click(editor->saveButton());
  EXPECT_EQ(saves, 0);
}

// The tag tells the user that a closed section holds text. Expanding the section makes it
// needless, and white space alone is not worth announcing.
TEST_F(InlineOptionsTest, TheAddedTagShowsOnlyWhileCollapsedWithVisibleText) {
  build({});
  CollapsibleInstructions* instructions = editor->collapsibleInstructions();
  EXPECT_FALSE(instructions->isExpanded());
  EXPECT_FALSE(instructions->header()->showsTag());
  // Sets the text while the section is collapsed; the tag must follow the document and not the
  // expanding or collapsing.
  editor->fields().instructions()->setPlainText(QStringLiteral("  \n "));
  EXPECT_FALSE(instructions->header()->showsTag());
  editor->fields().instructions()->setPlainText(QStringLiteral("Keep it short"));
  EXPECT_TRUE(instructions->header()->showsTag());
  test::click(instructions->header());
  EXPECT_TRUE(instructions->isExpanded());
  EXPECT_FALSE(instructions->header()->showsTag());
  EXPECT_FALSE(instructions->editorBox()->isHidden());
}

// The counterpart of the default options above, which carry no instructions and start collapsed.
TEST_F(InlineOptionsTest, GivenInstructionsStartExpanded) {
  MeetingMinutesInlineOptions::Options options;
  options.start = {MeetingMinutesTemplate::brief, QStringLiteral("Owners first"), {}};
  build(options);
  EXPECT_TRUE(editor->collapsibleInstructions()->isExpanded());
}

TEST_F(InlineOptionsTest, APastedTemplateKeepsItsFirst1200CodePoints) {
  MeetingMinutesInlineOptions::Options options;
  options.start = {MeetingMinutesTemplate::custom, {}, {}};
  build(options);
  MinutesEditableText* field = editor->fields().customTemplate();
  // Inserts all 1300 characters in one step, as a paste does, so the limit has to cut an edit that
  // is already too long and not just refuse single keys.
  field->insertPlainText(QString(1300, u'p'));
  EXPECT_EQ(field->text(), QString(1200, u'p'));
  // The cursor must stand at the end of the kept text; replacing the whole text to cut it could
  // have sent it back to the start.
  EXPECT_EQ(field->textCursor().position(), 1200);
  EXPECT_EQ(editor->fields().customTemplateEditor()->counter()->text(),
            QStringLiteral("1200/1200"));
  // An emoji of three code points counts three.
  field->setPlainText(QStringLiteral("\U0001F469\u200D\U0001F4BB"));
  // The text is U+1F469, U+200D and U+1F4BB. QString stores it as 2 + 1 + 2 = 5 UTF-16 units and
  // the user sees one sign, so a count of 3 proves that code points are counted.
  EXPECT_EQ(editor->fields().customTemplateEditor()->counter()->text(), QStringLiteral("3/1200"));
}

TEST_F(InlineOptionsTest, SwitchingTemplatesKeepsBothTextsAndSaveHandsThemOver) {
  QList<std::tuple<MeetingMinutesTemplate, QString, QString>> saved;
  MeetingMinutesInlineOptions::Options options;
  options.start = {MeetingMinutesTemplate::topics, QStringLiteral("Owners"), {}};
  // Asks for a cancel button, which the test then checks for.
  options.showsCancel = true;
  options.onSave = [&](MeetingMinutesTemplate t, const QString& i, const QString& c) {
    saved.append({t, i, c});
  };
  build(options);
  ASSERT_NE(editor->cancelButton(), nullptr);
  test::click(editor->fields().list()->row(MeetingMinutesTemplate::custom));
  // The custom template hides the instructions but must not clear them, as the switch to brief
  // shows.
  EXPECT_TRUE(editor->collapsibleInstructions()->isHidden());
  QTest::keyClicks(editor->fields().customTemplate(), QStringLiteral("Risks"));
  test::click(editor->fields().list()->row(MeetingMinutesTemplate::brief));
  EXPECT_EQ(editor->fields().instructions()->text(), QStringLiteral("Owners"));
  EXPECT_EQ(editor->fields().customTemplate()->text(), QStringLiteral("Risks"));
  test::click(editor->saveButton());
  // Save hands over both texts, even the custom one that the chosen brief template does not use,
  // so nothing typed is lost.
  EXPECT_EQ(saved, (QList<std::tuple<MeetingMinutesTemplate, QString, QString>>{
                       {MeetingMinutesTemplate::brief, "Owners", "Risks"}}));
}

// The identity changes with the record and with the open state, so neither another record nor a
// reopened editor is taken for the same one.
TEST(InlineOptionsIdentityTest, OnePerRecordAndOpenState) {
  EXPECT_EQ(MeetingMinutesInlineOptions::identityFor("r1", true),
            QStringLiteral("minutes-r1-true"));
  EXPECT_EQ(MeetingMinutesInlineOptions::identityFor("r1", false),
            QStringLiteral("minutes-r1-false"));
  EXPECT_NE(MeetingMinutesInlineOptions::identityFor("r1", true),
            MeetingMinutesInlineOptions::identityFor("r2", true));
}

// --- The live transcript ---

MeetingTranscriptionProgress manySegments(int count, int events) {
  MeetingTranscriptionProgress progress;
  for (int i = 0; i < count; ++i) {
    progress.segments.append(liveSegment(QStringLiteral("Speaker %1").arg(i % 3 + 1), i * 10.0,
                                         i * 10.0 + 9, QStringLiteral("Line %1. ").arg(i)));
    progress.text += progress.segments.last().text;
  }
  // The event count is given apart from the segments, so a test can send the same progress twice
  // or mark it as new.
  progress.events = events;
  return progress;
}

class LiveListTest : public ::testing::Test {
 protected:
  // The list has to be shown, because the scroll tests need rows that are really laid out and
  // overflow the 360 pixels of height.
  MeetingStreamingSegmentList& build() {
    list = std::make_unique<MeetingStreamingSegmentList>(theme, motion, 360);
    list->resize(700, 360);
    list->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    return *list;
  }
  // Valid only after build(), since it reads through the list.
  QScrollBar* bar() const { return list->scrollArea()->verticalScrollBar(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  MotionPolicy motion{false};
  std::unique_ptr<MeetingStreamingSegmentList> list;
};

TEST_F(LiveListTest, ANewEventScrollsToTheEndEvenAfterTheUserScrolledUp) {
  build();
  list->setProgress(manySegments(20, 1), english());
  ASSERT_TRUE(list->showsRows());
  list->setProgress(manySegments(21, 2), english());
  // The range appears only after layout. Without maximum() > 0 the test would pass at once on an
  // empty range, where value and maximum are both 0.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bar()->maximum() > 0 && bar()->value() == bar()->maximum(); }, kWaitGuardMs));
  // The user scrolls up; the same event count again leaves the list where it is.
  bar()->setValue(0);
  list->setProgress(manySegments(21, 2), english());
  // Lets a scroll that the update might have queued run now, so that a wrong jump to the end would
  // show in the next check.
  QCoreApplication::processEvents();
  EXPECT_EQ(bar()->value(), 0);
  // A new event brings the end back, with the new row laid out.
  list->setProgress(manySegments(22, 3), english());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bar()->value() > 0 && bar()->value() == bar()->maximum(); }, kWaitGuardMs));
  const QWidget* pending = list->rows().last();
  EXPECT_EQ(pending->objectName(), QStringLiteral("meeting-live-pending"));
  // The lower corner of the last row must lie inside the viewport. Scrolling before the new row
  // was laid out would stop at the old end and leave this row cut off below.
  EXPECT_TRUE(list->scrollArea()->viewport()->rect().contains(
      pending->mapTo(list->scrollArea()->viewport(), pending->rect().bottomLeft())));
}

// Progress can carry text before it has any segments; the list then swaps its scroll area for the
// plain text.
TEST_F(LiveListTest, WithoutSegmentsOnlyTheTextShows) {
  build();
  MeetingTranscriptionProgress progress;
  progress.text = QStringLiteral("so far");
  progress.events = 2;
  list->setProgress(progress, english());
  EXPECT_FALSE(list->showsRows());
  EXPECT_FALSE(list->textView()->isHidden());
  EXPECT_EQ(list->textView()->text(), QStringLiteral("so far"));
  EXPECT_TRUE(list->scrollArea()->isHidden());
}

TEST_F(LiveListTest, WithReducedMotionRowsShowAtOnceAndTheSpinnerStandsStill) {
  build();
  list->setProgress(manySegments(2, 1), english());
  // Gives an animation started by mistake the chance to run before the rows are checked.
  QCoreApplication::processEvents();
  for (MeetingSegmentRow* row : list->rows())
    EXPECT_EQ(row->entry(), 1.0);
  // The spinner sits in the last row, the pending one.
  MeetingProgressSpinner* spinner = list->rows().last()->spinner();
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->isSpinning());
}

// Follows one list through both settings: the policy is switched on before the rows arrive and off
// again while the spinner is running.
TEST_F(LiveListTest, WithMotionRowsFadeInAndTheSpinnerTurnsUntilMotionIsReduced) {
  motion.setAnimationsAllowed(true);
  build();
  list->setProgress(manySegments(1, 1), english());
  MeetingSegmentRow* row = list->rows().first();
  // Read before the event loop runs again, so the fade cannot have finished yet; with reduced
  // motion the entry would already be 1.0.
  EXPECT_LT(row->entry(), 1.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->entry() == 1.0; }, kWaitGuardMs));
  MeetingProgressSpinner* spinner = list->rows().last()->spinner();
  // A phase above 0 proves that the spinner has moved and not just been marked as running.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return spinner->isSpinning() && spinner->phase() > 0; }, kWaitGuardMs));
  motion.setAnimationsAllowed(false);
  // No events are processed in between, so the spinner must react to the policy change directly.
  EXPECT_FALSE(spinner->isSpinning());
  const qreal stoodAt = spinner->phase();
  QTest::qWait(kFramesMs);
  // An equal phase after several frames shows that the drawing stands still as well as the flag.
  EXPECT_EQ(spinner->phase(), stoodAt);
}

// Uses just the fixture's theme and motion; the panel is never shown and makes its own list.
TEST_F(LiveListTest, TheTranscriptPanelShowsTitleStatusAndRows) {
  MeetingStreamingTranscriptView view(theme, motion);
  view.setProgress(bilingualProgress(), english());
  EXPECT_EQ(view.titleView()->text(), en("meetingLiveTranscriptTitle"));
  EXPECT_EQ(view.statusView()->text(), QStringLiteral("4 segments · 9 updates"));
  EXPECT_EQ(view.list()->rows().size(), 5);
  EXPECT_FALSE(view.spinner()->isSpinning());
}

// --- Lifecycle and wiring ---

TEST_F(MeetingPageTest, TheSystemAudioAskRunsOncePerPageShown) {
  const QString ask = QStringLiteral("ensureSystemAudioPermissionAsked");
  build();
  QCoreApplication::processEvents();
  // Building the page is not enough to ask, even after pending events have run.
  EXPECT_EQ(shell.coordinator.log.count(ask), 0);
  show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.coordinator.log.count(ask) == 1; }, kWaitGuardMs));
  // Hiding and showing the same page must not ask a second time.
  page->hide();
  page->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(shell.coordinator.log.count(ask), 1);
  // Another page (the section shown again) asks again.
  build();
  show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.coordinator.log.count(ask) == 2; }, kWaitGuardMs));
}

// Here the window makes the page itself from the active section, so this covers the wiring that
// the fixture's own build() goes round.
TEST_F(MeetingPageTest, TheMainWindowShowsThePageForTheMeetingSection) {
  MainWindowView view(theme, *shell.context);
  view.resize(1280, 880);
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.activeSection = NavSection::meeting; });
  auto* meeting = qobject_cast<MeetingPage*>(view.page());
  ASSERT_NE(meeting, nullptr);
  EXPECT_EQ(meeting->objectName(), QStringLiteral("page-meeting"));
  EXPECT_EQ(meeting->stage(), MeetingStage::idle);
  // The page follows the published state.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.recorderState = RecorderPaused{}; });
  EXPECT_EQ(meeting->stage(), MeetingStage::active);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.activeSection = NavSection::home; });
  // Asks the view again instead of using the earlier pointer, whose page may be gone once the
  // section has changed.
  EXPECT_EQ(qobject_cast<MeetingPage*>(view.page()), nullptr);
}

}  // namespace
}  // namespace orvane
