// Screenshots of the main window on the dictation section, from realistic states: the idle
// page with its last note, a dictation recorded with its timer, and one being processed; the
// polish slider at each level; and the vocabulary sheet with eleven terms (Chinese names,
// English product names, one rare-character warning). Light and dark, English and Chinese.
#include <gtest/gtest.h>

#include "core/src/history/vocabulary_term.h"
#include "core/src/shortcuts/binding_table.h"
#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/features/voice_input/polish_level_control.h"
#include "ui/features/voice_input/voice_input_page.h"

namespace orvane {
namespace {

// The rare ideograph the on-device model of the shots cannot boost.
const QString kRareIdeograph = QStringLiteral("犇");

// Renders the dictation page, the vocabulary sheet and the polish slider in each theme and
// language, and checks that the shots were produced. A ShotWindow publishes a shared base state
// and then builds its view. VoiceScreenshotTest::shoot runs an optional preparation on that
// window, publishes the state change of the case and hands the window to the runner. The base
// state carries the first four of these terms, and the vocabulary cases publish their own list
// over it. The slider cases skip the window and draw the control alone on a plain widget.
QList<VocabularyTerm> elevenTerms() {
  const QStringList texts = {QStringLiteral("张伟"),
                             QStringLiteral("欧阳娜娜"),
                             QStringLiteral("王") + kRareIdeograph,
                             QStringLiteral("Kubernetes"),
                             QStringLiteral("PostgreSQL"),
                             QStringLiteral("GitHub Copilot"),
                             QStringLiteral("Figma"),
                             QStringLiteral("Orvane"),
                             QStringLiteral("李思思"),
                             QStringLiteral("OKR"),
                             QStringLiteral("季度复盘")};
  QList<VocabularyTerm> terms;
  // The offsets run from 0 for the first term to -100 for the eleventh, so no two terms share a
  // time and the list is ordered newest first.
  for (qsizetype i = 0; i < texts.size(); ++i)
    terms.append(VocabularyTerm(texts[i], test::fixtures::minutesFromReference(-10 * i)));
  return terms;
}

// The recognizer of the shots, made before the window's context that is given it.
struct ShotRecognizer {
  // Held in a base class rather than a member, because bases are constructed before members and in
  // the order listed. As a member of ShotWindow it would not yet exist when MainWindowShot
  // receives its address, and it would be destroyed before that base.
  test::FakeSpeechRecognizer recognizer;
};

// The main window at the dictation section.
class ShotWindow : private ShotRecognizer, public test::MainWindowShot {
 public:
  explicit ShotWindow(const test::ShotContext& shot)
      : MainWindowShot(shot, false, std::nullopt, nullptr, nullptr, &recognizer) {
    // The third term, 王犇, holds this character and is among the first four, so the base state
    // contains an unencodable term too.
    recognizer.unencodableTerms = {kRareIdeograph};
    BindingTable table;
    table.voiceInput.chord =
        StoredChord::keyed(QStringLiteral("Space"), {HotkeyModifier::control, HotkeyModifier::alt});
    const QList<HistoryRecord> history = {test::fixtures::threeSpeakerMeeting(shot.language),
                                          test::fixtures::dictation(shot.language, 12)};
    // Published before buildView, so the view is built from the complete state instead of being
    // changed into it.
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.activeSection = NavSection::voiceInput;
      s.shortcutBindings = Shared<BindingTable>::of(table);
      s.history = SharedList<HistoryRecord>::of(history);
      s.cloudVoiceAvailability = CloudVoiceAvailability::streaming;
      s.voiceInputPolishLevel = VoiceInputPolishLevel::medium;
      s.permissions.microphone = PermissionStatus::authorized;
      s.permissions.accessibility = PermissionStatus::denied;
      // Takes indices 0 to 3. Cases that need another count replace the whole list.
      s.vocabulary = SharedList<VocabularyTerm>::of(elevenTerms().mid(0, 4));
    });
    buildView(shot.theme);
  }
};

using StateChange = std::function<void(OrvaneCoordinatorState&)>;

class VoiceScreenshotTest : public ::testing::Test {
 protected:
  // The runner calls the factory for each combination of theme and language, so every shot gets a
  // fresh window. On that window the order is base state, then before, then change, so change wins
  // where both set the same field.
  void shoot(const QString& caseName, const StateChange& change,
             const std::function<void(ShotWindow&)>& before = {}, QSize size = QSize(1280, 880)) {
    const QStringList shots =
        runner.captureAll("voice", caseName, size, [&](const test::ShotContext& shot) {
          auto window = std::make_unique<ShotWindow>(shot);
          if (before)
            before(*window);
          window->shell.coordinator.publish(change);
          // The cast gives null when another page is showing, which catches a change that leaves
          // the dictation section. The check does not stop the lambda, so the window is still
          // returned and captured.
          EXPECT_NE(qobject_cast<VoiceInputPage*>(window->view->page()), nullptr);
          return window;
        });
    EXPECT_TRUE(test::fourShotsWritten(shots));
  }
  test::ScreenshotRunner runner;
};

TEST_F(VoiceScreenshotTest, IdleWithTheLastNote) {
  // The empty change leaves the base state as it is, which is what this case captures.
  shoot("idle", [](OrvaneCoordinatorState&) {});
}

TEST_F(VoiceScreenshotTest, RecordingWithItsTimer) {
  shoot("recording", [](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderRecording{RecordingMode::singleSpeaker};
    // The elapsed time is a fixed value in the state, so the timer shows the same figure in every
    // run.
    s.recordingElapsed = std::chrono::seconds(47);
  });
}

TEST_F(VoiceScreenshotTest, Processing) {
  shoot("processing", [](OrvaneCoordinatorState& s) {
    s.recorderState = RecorderProcessing{RecordingMode::singleSpeaker};
    // 95 seconds is 1 minute 35, so this case covers a time past the first minute, unlike the 47
    // seconds of the recording.
    s.recordingElapsed = std::chrono::seconds(95);
  });
}

TEST_F(VoiceScreenshotTest, TheVocabularySheetWithElevenTerms) {
  shoot(
      "vocabulary",
      [](OrvaneCoordinatorState& s) {
        s.vocabulary = SharedList<VocabularyTerm>::of(elevenTerms());
        s.showVocabularyManager = true;
      },
      [](ShotWindow& window) {
        // Runs as the before step, so the setting is stored by the time the state that opens the
        // sheet is published.
        window.shell.settings.setString(QStringLiteral("lumeth.voiceInput.asr.provider.v1"),
                                        QStringLiteral("localZEPHNative"));
      });
}

// At the least window size, with a few terms and with more than are used: the sheet shows its
// description whole and several rows, and the page counts only the terms really used.
struct SheetAtLeastSize {
  const char* name;
  // How many terms to keep from the front of a list of twelve.
  qsizetype terms;
};

class VocabularyAtTheLeastSize : public VoiceScreenshotTest,
                                 public ::testing::WithParamInterface<SheetAtLeastSize> {};

TEST_P(VocabularyAtTheLeastSize, ShowsItsDescriptionAndRowsWhole) {
  const qsizetype count = GetParam().terms;
  QList<VocabularyTerm> terms = elevenTerms();
  // Makes the twelfth term. Its offset of -200 is older than the last one's -100, so the
  // newest-first order holds.
  terms.append(
      VocabularyTerm(QStringLiteral("Grafana"), test::fixtures::minutesFromReference(-200)));
  // A count of 3 keeps 张伟, 欧阳娜娜 and 王犇, so even the short list has the rare character; 12 keeps
  // everything.
  terms = terms.mid(0, count);
  // Opened empty, as a person first does, then the terms are added.
  shoot(
      QStringLiteral("vocabulary-min-") + QString::fromLatin1(GetParam().name),
      [terms](OrvaneCoordinatorState& s) { s.vocabulary = SharedList<VocabularyTerm>::of(terms); },
      [](ShotWindow& window) {
        // The base state already has four terms, so they must be cleared explicitly for the sheet
        // to open empty. The later change then fills the list while the sheet is open.
        window.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
          s.vocabulary = SharedList<VocabularyTerm>::of({});
          s.showVocabularyManager = true;
        });
      },
      QSize(1080, 720));
  // The same terms without opening the sheet, so the page itself is captured at this size.
  shoot(
      QStringLiteral("page-min-") + QString::fromLatin1(GetParam().name),
      [terms](OrvaneCoordinatorState& s) { s.vocabulary = SharedList<VocabularyTerm>::of(terms); },
      {}, QSize(1080, 720));
}

// The names end up in the test names, where GoogleTest accepts only letters, digits and
// underscores, and in the case names of the shots.
INSTANTIATE_TEST_SUITE_P(Rows, VocabularyAtTheLeastSize,
                         ::testing::Values(SheetAtLeastSize{"three", 3},
                                           SheetAtLeastSize{"twelve", 12}),
                         [](const ::testing::TestParamInfo<SheetAtLeastSize>& info) {
                           return std::string(info.param.name);
                         });

struct LevelCase {
  const char* name;
  VoiceInputPolishLevel level;
};

class PolishSliderShotTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  test::ScreenshotRunner runner;
};

TEST_P(PolishSliderShotTest, TheSliderAtEachLevel) {
  const QStringList shots = runner.captureAll(
      "polish-slider", GetParam().name, QSize(300, 80), [](const test::ShotContext& shot) {
        auto holder = std::make_unique<QWidget>();
        // Makes Qt fill the widget with the Window colour of its palette, which is set to the
        // theme's canvas below, so the slider is drawn on the theme's background.
        holder->setAutoFillBackground(true);
        QPalette palette = holder->palette();
        palette.setColor(QPalette::Window, shot.theme.colors().canvas);
        holder->setPalette(palette);
        // The holder is the parent and so owns the control; returning the holder keeps both alive
        // for the capture.
        auto* control =
            new PolishLevelControl(shot.theme, GetParam().level, {}, shot.l10n, holder.get());
        // The holder has no layout, so the control must be placed and sized by hand.
        control->move(18, 16);
        control->resize(control->sizeHint());
        return holder;
      });
  EXPECT_EQ(shots.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, PolishSliderShotTest,
                         ::testing::Values(LevelCase{"off", VoiceInputPolishLevel::off},
                                           LevelCase{"medium", VoiceInputPolishLevel::medium},
                                           LevelCase{"high", VoiceInputPolishLevel::high}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
