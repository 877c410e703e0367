// The dictation page over a fake coordinator and settings in memory: the action button over
// the recorder's states, the setting rows over engine, cloud availability and polish level,
// the banner's precedence, the foot, the engine preference and its writers, the shortcut
// subtitle, Manage, and the main window building the page and the vocabulary sheet.
#include <gtest/gtest.h>

#include <QEvent>
#include <QHash>
#include <QTest>

#include "core/src/history/vocabulary_term.h"
#include "core/src/shortcuts/binding_table.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/features/vocabulary/vocabulary_page.h"
#include "ui/features/voice_input/polish_level_control.h"
#include "ui/features/voice_input/voice_input_page.h"
#include "ui/kit/state/dictation_prefs_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/sheet_layer.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// Builds a dictation page over a fake context, feeds it by publishing coordinator state or writing
// settings, and checks its widgets and the calls it makes. Recorder, permissions, history and
// cloud availability come from the coordinator; engine and display mode come from the settings
// store, which the page also writes. The coordinator's calls are logged as strings, so a test
// publishes the follow-up state itself. One test shows the page to count its paints, and the last
// one goes through the main window instead.
const QString kProviderKey = QStringLiteral("lumeth.voiceInput.asr.provider.v1");
// Holds the stored display mode, which the page may override on screen without rewriting it.
const QString kModeKey = QStringLiteral("lumeth.voice-input.processing-mode.v1");

// Created at the first call and kept until the process ends; the parameter tables and the tests
// share it.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}

// Takes a table key, not display text, so expectations follow the string table when wording
// changes.
QString en(const char* key) {
  return english().string(QString::fromLatin1(key));
}

// The theme and context come first and the page is built on demand, so a test can prepare settings
// before the page reads them.
class VoicePageTest : public ::testing::Test {
 protected:
  // Builds from whatever the settings and coordinator hold at that moment. A second call would
  // replace the page.
  VoiceInputPage& build() {
    page = std::make_unique<VoiceInputPage>(theme, *shell.context);
    page->resize(1100, 1000);
    return *page;
  }
  // Returns the accumulated log itself; comparing it whole also proves that no other call was
  // made.
  QStringList& calls() { return shell.coordinator.log.calls; }
  // Drops the page before the context and theme it was constructed from.
  void TearDown() override { page.reset(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  FakeAppContext shell;
  std::unique_ptr<VoiceInputPage> page;
};

// --- The action button over the recorder's states ---

struct ActionCase {
  const char* name;
  RecorderState recorder;
  // Whether the live stage should replace the idle one.
  bool live;
  QString label;
  // Whether the button has a tap handler, and so whether a click should reach the coordinator.
  bool enabled;
};

class VoiceActionTest : public VoicePageTest, public ::testing::WithParamInterface<ActionCase> {};

// The page is built idle and then given the state, so each row tests an update and not the first
// build. The click is made in the disabled rows too, where it must log nothing.
TEST_P(VoiceActionTest, TheButtonReadsAndActsAsTheRecorderAllows) {
  const ActionCase& c = GetParam();
  build();
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) { s.recorderState = c.recorder; });
  EXPECT_EQ(page->isLive(), c.live);
  // The two stages exclude each other. Visibility is asked relative to the page, because the page
  // itself is not shown here.
  EXPECT_EQ(page->idleStage()->isVisibleTo(page.get()), !c.live);
  EXPECT_EQ(page->liveStage()->isVisibleTo(page.get()), c.live);
  OrvanePrimaryButton* button = page->actionButton();
  EXPECT_EQ(button->label(), c.label);
  EXPECT_EQ(button->hasTapHandler(), c.enabled);
  test::click(button);
  EXPECT_EQ(calls(), c.enabled ? QStringList{QStringLiteral("toggleSingleSpeakerRecording")}
                               : QStringList{});
}

// A dictation makes the page live, a meeting does not: while one records or is processed, the page
// keeps its idle look with the button disabled. Processing a dictation stays live but cannot be
// toggled, and a failed recorder can be started again like an idle one.
INSTANTIATE_TEST_SUITE_P(
    Table, VoiceActionTest,
    ::testing::Values(
        ActionCase{"idle", RecorderIdle{}, false, en("voiceTryCta"), true},
        ActionCase{"failed", RecorderFailed{}, false, en("voiceTryCta"), true},
        ActionCase{"recordingDictation", RecorderRecording{RecordingMode::singleSpeaker}, true,
                   en("uiFinishTranscribe"), true},
        ActionCase{"recordingMeeting", RecorderRecording{RecordingMode::multiSpeaker}, false,
                   en("voiceTryCta"), false},
        ActionCase{"paused", RecorderPaused{}, false, en("voiceTryCta"), false},
        ActionCase{"processingDictation", RecorderProcessing{RecordingMode::singleSpeaker}, true,
                   en("uiFinishTranscribe"), false},
        ActionCase{"processingMeeting", RecorderProcessing{RecordingMode::multiSpeaker}, false,
                   en("voiceTryCta"), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoicePageTest, TheLiveStageShowsTheTagTimerAndListeningStyle) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderRecording{RecordingMode::singleSpeaker};
    // 83 seconds are one minute and 23 seconds, padded to two digits each.
    s.recordingElapsed = std::chrono::seconds(83);
  });
  EXPECT_EQ(page->timerText(), QStringLiteral("01:23"));
  EXPECT_TRUE(page->stageTag()->isLive());
  // The style comes from the context's default state; the test sets none.
  EXPECT_EQ(page->liveStage()->subtitleView()->text(),
            QStringLiteral("Listening · Style: ") + en("uiWriting"));
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderProcessing{RecordingMode::singleSpeaker};
  });
  // Going from recording to processing must not throw the page back to the idle stage.
  EXPECT_TRUE(page->isLive());
}

// --- The setting rows over engine, cloud availability and polish level ---

struct RowsCase {
  const char* name;
  // Raw text as it stands in the settings store, so a row can hold values the page would not write
  // itself.
  QString storedProvider;
  CloudVoiceAvailability cloud;
  VoiceInputPolishLevel level;
  // The mode the person chose earlier; displaySelected may differ from it while the row is
  // disabled.
  QString storedMode;
  bool displayEnabled;
  VoiceInputProcessingMode displaySelected;
  QString displayDetail;
  VoiceRecognitionMode recognitionSelected;
  QString recognitionDetail;
};

class VoiceRowsTest : public VoicePageTest, public ::testing::WithParamInterface<RowsCase> {};

// Engine and mode are stored before the build, cloud availability and level are published after
// it. The rows must therefore combine what was read at the start with what arrives later.
TEST_P(VoiceRowsTest, TheRowsFollowEngineCloudAndLevel) {
  const RowsCase& c = GetParam();
  shell.settings.setString(kProviderKey, c.storedProvider);
  shell.settings.setString(kModeKey, c.storedMode);
  build();
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
    s.cloudVoiceAvailability = c.cloud;
    s.voiceInputPolishLevel = c.level;
  });
  EXPECT_EQ(page->displayRow()->isRowEnabled(), c.displayEnabled);
  // The expected index is looked up in the control's own values, so the order of the segments does
  // not matter here.
  EXPECT_EQ(page->displayControl()->selectedIndex(),
            page->displayControl()->values().indexOf(c.displaySelected));
  EXPECT_EQ(page->displayDetailText(), c.displayDetail);
  EXPECT_EQ(page->recognitionControl()->selectedIndex(),
            page->recognitionControl()->values().indexOf(c.recognitionSelected));
  EXPECT_EQ(page->recognitionDetailText(), c.recognitionDetail);
  EXPECT_EQ(page->polishControl()->level(), c.level);
}

// Stored spellings of the engines and display modes, used both to fill the settings and to check
// what the page writes.
const QString kServer = QStringLiteral("server");
const QString kLocal = QStringLiteral("localZEPHNative");
const QString kLive = QStringLiteral("livePolish");
const QString kStandard = QStringLiteral("standard");
using A = CloudVoiceAvailability;
using L = VoiceInputPolishLevel;
using M = VoiceInputProcessingMode;
using R = VoiceRecognitionMode;

// Live display needs a polish level above off and an engine that can stream: local, or a cloud
// known to be streaming. Otherwise the row is disabled and shows standard even though livePolish
// stays stored, and the detail names the reason. With a local engine the cloud's state is ignored,
// so a batch cloud changes nothing. The old localZEPH value still counts as local, while an
// unknown one such as "whisper" falls back to cloud.
INSTANTIATE_TEST_SUITE_P(
    Table, VoiceRowsTest,
    ::testing::Values(
        RowsCase{"cloudPending", kServer, A::unknown, L::high, kLive, false, M::standard,
                 en("voiceDisplayCloudPending"), R::cloud, en("voiceRecognitionCloudDetail")},
        RowsCase{"cloudStreaming", kServer, A::streaming, L::high, kLive, true, M::livePolish,
                 en("voiceDisplayLiveDetail"), R::cloud, en("voiceRecognitionCloudDetail")},
        RowsCase{"cloudStreamingStoredStandard", kServer, A::streaming, L::medium, kStandard, true,
                 M::standard, en("voiceDisplayStandardDetail"), R::cloud,
                 en("voiceRecognitionCloudDetail")},
        RowsCase{"cloudStreamingPolishOff", kServer, A::streaming, L::off, kLive, false,
                 M::standard, en("voiceDisplayPolishOff"), R::cloud,
                 en("voiceRecognitionCloudDetail")},
        RowsCase{"cloudBatch", kServer, A::batch, L::high, kLive, false, M::standard,
                 en("voiceDisplayCloudStandard"), R::cloud, en("voiceRecognitionCloudBatchDetail")},
        RowsCase{"cloudUnavailable", kServer, A::unavailable, L::medium, kLive, false, M::standard,
                 en("errorCloudRecognitionUnavailable"), R::cloud,
                 en("voiceRecognitionCloudDetail")},
        RowsCase{"localPolishOff", kLocal, A::unknown, L::off, kLive, false, M::standard,
                 en("voiceDisplayPolishOff"), R::local, en("voiceRecognitionLocalDetail")},
        RowsCase{"localMedium", kLocal, A::unknown, L::medium, kLive, true, M::livePolish,
                 en("voiceDisplayLiveDetail"), R::local, en("voiceRecognitionLocalDetail")},
        RowsCase{"localBatchCloud", kLocal, A::batch, L::high, kLive, true, M::livePolish,
                 en("voiceDisplayLiveDetail"), R::local, en("voiceRecognitionLocalDetail")},
        RowsCase{"retiredLocalValue", QStringLiteral("localZEPH"), A::unknown, L::high, kStandard,
                 true, M::standard, en("voiceDisplayStandardDetail"), R::local,
                 en("voiceRecognitionLocalDetail")},
        RowsCase{"unknownProviderIsCloud", QStringLiteral("whisper"), A::streaming, L::high, kLive,
                 true, M::livePolish, en("voiceDisplayLiveDetail"), R::cloud,
                 en("voiceRecognitionCloudDetail")}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is written to the mode key, so the mode that returns is the default one, livePolish at
// index 1. Turning polish off must hide it without storing standard in its place.
TEST_F(VoicePageTest, RaisingThePolishLevelBringsBackTheStoredMode) {
  shell.settings.setString(kProviderKey, kLocal);
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.voiceInputPolishLevel = L::off; });
  EXPECT_FALSE(page->displayRow()->isRowEnabled());
  // Index 0 is standard, the mode shown while polish is off.
  EXPECT_EQ(page->displayControl()->selectedIndex(), 0);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.voiceInputPolishLevel = L::high; });
  EXPECT_TRUE(page->displayRow()->isRowEnabled());
  EXPECT_EQ(page->displayControl()->selectedIndex(), 1);
}

TEST_F(VoicePageTest, TheRecognitionDetailNotesTheNextRecordingWhileAnythingRecordsOrProcesses) {
  build();
  const QString detail = en("voiceRecognitionCloudDetail");
  EXPECT_EQ(page->recognitionDetailText(), detail);
  // The modes are mixed on purpose: a meeting holds the engine choice back for the next recording
  // just as a dictation does, and so does processing.
  for (const RecorderState& busy : {RecorderState(RecorderRecording{RecordingMode::multiSpeaker}),
                                    RecorderState(RecorderRecording{RecordingMode::singleSpeaker}),
                                    RecorderState(RecorderProcessing{})}) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) { s.recorderState = busy; });
    // The note is appended after one space and does not replace the detail.
    EXPECT_EQ(page->recognitionDetailText(), detail + u' ' + en("voiceRecognitionNextRecording"));
  }
  // A paused recorder does not count as busy here, so the note disappears again.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.recorderState = RecorderPaused{}; });
  EXPECT_EQ(page->recognitionDetailText(), detail);
}

// --- The engine preference ---

TEST_F(VoicePageTest, ChoosingCloudWritesServerOverARetiredEngineValue) {
  shell.settings.setString(kProviderKey, QStringLiteral("localZEPHPython"));
  build();
  // The old engine value is shown as the local choice, index 0, before anything is rewritten.
  EXPECT_EQ(page->recognitionControl()->selectedIndex(), 0);
  page->recognitionControl()->segment(1)->activate();
  EXPECT_EQ(shell.settings.getString(kProviderKey), kServer);
  EXPECT_EQ(page->recognitionControl()->selectedIndex(), 1);
  // Going back to local stores localZEPHNative. The value found at the start is not restored.
  page->recognitionControl()->segment(0)->activate();
  EXPECT_EQ(shell.settings.getString(kProviderKey), kLocal);
}

TEST_F(VoicePageTest, ThePreferencesFollowAnyWriterAndIgnoreOtherKeys) {
  build();
  // A streaming cloud, so that the display row can offer the live mode before the engine changes.
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.cloudVoiceAvailability = A::streaming; });
  EXPECT_EQ(page->recognitionControl()->selectedIndex(), 1);
  // Written straight to the store and not through the page's control, so the page has to listen to
  // the store to notice.
  shell.settings.setString(kProviderKey, kLocal);
  EXPECT_EQ(page->recognitionControl()->selectedIndex(), 0);
  shell.settings.setString(kModeKey, kStandard);
  EXPECT_EQ(page->displayControl()->selectedIndex(), 0);
  // A key the page does not use; the mode set just before must survive its change.
  shell.settings.setString(QStringLiteral("lumeth.appearance"), QStringLiteral("light"));
  EXPECT_EQ(page->prefs().processingMode(), M::standard);
  // Now the other direction: choosing in the control writes the store, and the selection follows.
  page->displayControl()->segment(1)->activate();
  EXPECT_EQ(shell.settings.getString(kModeKey), kLive);
  EXPECT_EQ(page->displayControl()->selectedIndex(), 1);
}

TEST(DictationPrefsModelTest, RefusesTheRetiredEngine) {
  // Declared before the model that is built on it, so it is destroyed after it.
  MemorySettingsStore settings;
  DictationPrefsModel prefs(settings);
  // A refusal is told by the return value and leaves no trace: the key stays absent, and the model
  // keeps its default, the server.
  EXPECT_FALSE(prefs.selectAsrProvider(VoiceInputASRProvider::localZEPHPython));
  EXPECT_FALSE(settings.contains(kProviderKey));
  EXPECT_EQ(prefs.asrProvider(), VoiceInputASRProvider::server);
  EXPECT_TRUE(prefs.selectAsrProvider(VoiceInputASRProvider::localZEPHNative));
  EXPECT_EQ(settings.getString(kProviderKey), kLocal);
}

// --- Banner, foot, subtitle, Manage ---

TEST_F(VoicePageTest, TheBannerWarnsAboutTheMicrophoneFirstAndOpensTheGuide) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.permissions.microphone = PermissionStatus::denied;
    s.permissions.accessibility = PermissionStatus::denied;
  });
  // The banner is checked before its content, since a hidden one could still hold earlier text.
  ASSERT_TRUE(page->banner()->isVisibleTo(page.get()));
  EXPECT_EQ(page->banner()->info().style, BannerStyle::warning);
  EXPECT_EQ(page->banner()->info().title, en("uiMicrophoneAccessNeeded"));
  // The click is made while both permissions are missing; the log then holds this one call, so
  // building and publishing made none.
  test::click(page->banner()->action());
  EXPECT_EQ(calls(), QStringList{QStringLiteral("openPermissionsGuide")});

  // Granting the microphone uncovers the second problem, in the milder info style, because a
  // missing paste permission does not stop recording.
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.permissions.microphone = PermissionStatus::authorized; });
  EXPECT_EQ(page->banner()->info().style, BannerStyle::info);
  EXPECT_EQ(page->banner()->info().title, en("uiAutoPasteDisabled"));
  EXPECT_EQ(page->banner()->info().message, en("permissionLinuxPasteMissing"));

  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.permissions.accessibility = PermissionStatus::authorized;
  });
  // With both permissions granted there is nothing left to warn about, so the banner goes away.
  EXPECT_FALSE(page->banner()->isVisibleTo(page.get()));
}

// The machine's reason, not a permission: a sound server that does not answer, or one with no
// input, is said as such, with nothing to open.
TEST_F(VoicePageTest, TheBannerSaysWhyTheMicrophoneCannotRecord) {
  build();
  struct Row {
    MicrophoneIssue issue;
    // Key in the string table for the expected title, not the title itself.
    const char* title;
  };
  for (const Row& row :
       {Row{MicrophoneIssue::soundServerUnavailable, "soundServerNotAnsweringTitle"},
        Row{MicrophoneIssue::noInputDevice, "uiNoMicrophoneFound"}}) {
    // Adds the title's key to failure messages, which tells the two rounds of the loop apart.
    SCOPED_TRACE(row.title);
    shell.coordinator.publish([&row](OrvaneCoordinatorState& s) {
      // Unknown without an issue would bring the ordinary permission banner; the issue set below
      // has to take its place.
      s.permissions.microphone = PermissionStatus::unknown;
      s.permissions.microphoneIssue = row.issue;
    });
    ASSERT_TRUE(page->banner()->isVisibleTo(page.get()));
    EXPECT_EQ(page->banner()->info().title, en(row.title));
    // No permission would cure either problem, so the banner must not offer the guide.
    EXPECT_FALSE(page->banner()->info().hasAction());
  }
}

TEST_F(VoicePageTest, TheFootLinksTheLatestDictationOnly) {
  build();
  // An empty history leaves the foot hidden.
  EXPECT_FALSE(page->foot()->isVisibleTo(page.get()));
  const HistoryRecord meeting = test::fixtures::threeSpeakerMeeting(LumethUILanguage::en);
  shell.coordinator.publish(
      [&](OrvaneCoordinatorState& s) { s.history = SharedList<HistoryRecord>::of({meeting}); });
  // A meeting alone is not enough to show the foot.
  EXPECT_FALSE(page->foot()->isVisibleTo(page.get()));

  const HistoryRecord dictation = test::fixtures::dictation(LumethUILanguage::en, 3);
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
    // The meeting stays first, so the click must pick the dictation by kind and not by position.
    s.history = SharedList<HistoryRecord>::of({meeting, dictation});
  });
  ASSERT_TRUE(page->foot()->isVisibleTo(page.get()));
  test::click(page->foot()->row());
  // The record is selected before the section changes, so the history section opens with its
  // record already chosen.
  EXPECT_EQ(calls(), (QStringList{QStringLiteral("selectHistory(") + dictation.id + u')',
                                  QStringLiteral("selectSection(history)")}));
}

TEST_F(VoicePageTest, TheIdleSubtitleNamesTheShortcutOrTheMenuBar) {
  build();
  // The default state has no shortcut for dictation, so the subtitle points to the menu bar.
  EXPECT_EQ(page->idleStage()->subtitleView()->text(),
            en("uiRecordFromTheMenuBarPickHowOrvaneShouldPolish"));
  BindingTable table;
  table.voiceInput.chord =
      StoredChord::keyed(QStringLiteral("Space"), {HotkeyModifier::control, HotkeyModifier::alt});
  // Published after the build: the subtitle has to follow a changed shortcut without a new page.
  shell.coordinator.publish(
      [&](OrvaneCoordinatorState& s) { s.shortcutBindings = Shared<BindingTable>::of(table); });
  const QString subtitle = page->idleStage()->subtitleView()->text();
  // Checks the start of the sentence and the key's name, and leaves open how the modifiers are
  // written out.
  EXPECT_TRUE(subtitle.startsWith(QStringLiteral("In any app, press "))) << subtitle.toStdString();
  EXPECT_TRUE(subtitle.contains(QStringLiteral("Space"))) << subtitle.toStdString();
}

TEST_F(VoicePageTest, ManageOpensTheVocabularyAndCountsTheTerms) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.vocabulary = SharedList<VocabularyTerm>::of(
        {VocabularyTerm(QStringLiteral("Orvane"), test::fixtures::referenceTime()),
         VocabularyTerm(QStringLiteral("张伟"), test::fixtures::referenceTime())});
  });
  // Just the beginning is compared; the full wording is covered by the keywords detail tests.
  EXPECT_TRUE(page->keywordsDetailText().startsWith(QStringLiteral("2 saved terms")));
  test::click(page->manageButton());
  EXPECT_EQ(calls(), QStringList{QStringLiteral("setShowVocabularyManager(true)")});
}

TEST_F(VoicePageTest, AChangeOfThePolishSliderGoesToTheCoordinator) {
  build();
  // Index 0 is the off stop. The page passes the level on to the coordinator, whose log spells it
  // by name.
  page->polishControl()->selectIndex(0);
  EXPECT_EQ(calls(), QStringList{QStringLiteral("setVoiceInputPolishLevel(off)")});
}

// --- What a state repaints ---

// Counts the paints of a page's widgets by object name.
class PaintCounter : public QObject {
 public:
  // Sees each event before its receiver does. Widgets without an object name are left out, since
  // they would all be counted under one empty key.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && !object->objectName().isEmpty())
      ++paints[object->objectName()];
    // False lets the event go on to the widget. Returning true would swallow the paint and change
    // what is measured.
    return false;
  }
  // Paints per object name. A name without an entry reads as zero through value().
  QHash<QString, int> paints;
};

// A recording publishes its level many times a second: the page repaints its timer when the
// shown second changes and nothing that stays the same, so a tick costs little.
TEST_F(VoicePageTest, ALevelTickRepaintsNoneOfTheUnchangedParts) {
  // Unlike the other tests of this fixture, this one shows the page, because hidden widgets
  // receive no paint events.
  build().show();
  // Stops if the window does not appear: with no paints at all, the zero counts below would pass
  // without proving anything.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderRecording{};
    s.recordingElapsed = std::chrono::milliseconds(1000);
  });
  // Lets the switch to the live stage finish painting before counting starts; otherwise its
  // repaints would be blamed on the tick.
  QCoreApplication::processEvents();
  PaintCounter counter;
  // Installed on the application, so it sees the paints of all widgets, not just those of one it
  // was attached to.
  qApp->installEventFilter(&counter);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.inputLevel = 0.4;
    // From 1000 to 1050 milliseconds the shown second stays 1, so even the timer has no reason to
    // repaint.
    s.recordingElapsed = std::chrono::milliseconds(1050);
  });
  // Updates are queued and painted by the event loop, so without this the counts would be read too
  // early.
  QCoreApplication::processEvents();
  // Detached before the counts are read, so nothing that happens later can alter them.
  qApp->removeEventFilter(&counter);
  // These must match the widgets' object names exactly, as an unmatched name also counts zero. The
  // level meter is not listed: it is the part a tick may repaint.
  for (const char* name : {"voice-setting-rows", "voice-polish-row", "voice-recognition-row",
                           "voice-display-row", "voice-keywords-row", "voice-permission-banner",
                           "voice-live-stage", "voice-action", "voice-timer"})
    EXPECT_EQ(counter.paints.value(QString::fromLatin1(name)), 0) << name;
}

// --- Wiring in the main window ---

TEST_F(VoicePageTest, TheMainWindowBuildsThePageAndTheVocabularySheet) {
  // A local view is used in place of the fixture's page; it goes out of scope before the theme and
  // context do.
  MainWindowView view(theme, *shell.context);
  view.resize(1280, 860);
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.activeSection = NavSection::voiceInput; });
  // The cast gives null for a page of another type, so this proves both that a page exists and
  // that it is the dictation page.
  EXPECT_NE(qobject_cast<VoiceInputPage*>(view.page()), nullptr);
  shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.showVocabularyManager = true; });
  // Guards the front() call below, which needs at least one sheet.
  ASSERT_EQ(view.sheets().size(), 1);
  auto* sheet = view.sheets().front()->findChild<VocabularyPage*>();
  ASSERT_NE(sheet, nullptr);
  test::click(sheet->finishButton());
  // Looks at the last call alone, so whatever the window asked of the coordinator earlier does not
  // matter. The sheet asks to be closed and leaves the closing to the published state.
  EXPECT_EQ(calls().last(), QStringLiteral("setShowVocabularyManager(false)"));
}

}  // namespace
}  // namespace orvane
