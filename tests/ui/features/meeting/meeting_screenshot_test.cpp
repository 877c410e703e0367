// Screenshots of the main window on the meeting section, from realistic states: the idle page
// with its settings, a meeting recorded and paused, the live transcript of a bilingual meeting,
// the failed stage and the minutes-template sheet with the custom template; light and dark,
// English and Chinese.
#include <gtest/gtest.h>
#include <QTest>

#include "core/src/shortcuts/binding_table.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/ui/features/meeting/meeting_fixtures.h"
#include "ui/features/meeting/meeting_page.h"
#include "ui/kit/theme/motion_policy.h"

namespace orvane {
namespace {

// The main window at the meeting section. Animations are disallowed: rows stand in place and
// spinners stand still when the window is grabbed.
class ShotWindow : public test::MainWindowShot {
 public:
  // All state is published before buildView(), so the view is built over a filled history, bound
  // shortcuts and chosen minutes options instead of being patched into them later. A case's own
  // change comes afterwards and overrides what is set here.
  explicit ShotWindow(const test::ShotContext& shot) : MainWindowShot(shot) {
    BindingTable table;
    table.meeting.chord =
        StoredChord::keyed(QStringLiteral("KeyM"), {HotkeyModifier::control, HotkeyModifier::alt});
    shell.coordinator.keyterms = {QStringLiteral("Orvane"), QStringLiteral("Kubernetes"),
                                  QStringLiteral("OKR")};
    const QList<HistoryRecord> history = {test::fixtures::threeSpeakerMeeting(shot.language),
                                          test::fixtures::dictation(shot.language, 90)};
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.activeSection = NavSection::meeting;
      s.shortcutBindings = Shared<BindingTable>::of(table);
      s.meetingStreamingTranscriptionEnabled = true;
      s.meetingMinutesOptions = Shared<MeetingMinutesGenerationOptions>::of(
          {MeetingMinutesTemplate::actions, QStringLiteral("Name an owner for every action."), {}});
      test::meeting::setHistory(s, history);
    });
    buildView(shot.theme);
  }

  // Gives null when the view shows some other page, so the cast doubles as the check that the
  // meeting section was really opened.
  MeetingPage* page() const { return qobject_cast<MeetingPage*>(view->page()); }
};

using StateChange = std::function<void(OrvaneCoordinatorState&, LumethUILanguage)>;

class MeetingScreenshotTest : public ::testing::Test {
 protected:
  // Runs one case: a fresh window is built for the shot's theme and language, the case's change is
  // published over the default state, and the optional step then acts on the live page before the
  // window goes back to the runner.
  void shoot(const QString& caseName, const StateChange& change,
             const std::function<void(ShotWindow&)>& after = {}) {
    const QStringList shots = runner.captureAll(
        "meeting", caseName, QSize(1280, 880), [&](const test::ShotContext& shot) {
          auto window = std::make_unique<ShotWindow>(shot);
          // Published after the view exists, so the page reaches the state through its update
          // path, as it would in a running app.
          window->shell.coordinator.publish(
              [&](OrvaneCoordinatorState& s) { change(s, shot.language); });
          // EXPECT and not ASSERT, because ASSERT leaves with a bare return and this lambda has to
          // return a window.
          EXPECT_NE(window->page(), nullptr);
          // An empty std::function tests false, and calling it would throw.
          if (after)
            after(*window);
          return window;
        });
    // Two themes times two languages make the four files.
    EXPECT_TRUE(test::fourShotsWritten(shots));
  }
  test::ScreenshotRunner runner;
};

TEST_F(MeetingScreenshotTest, IdleWithSettings) {
  // The change is empty on purpose: the shot shows the constructor's state alone.
  shoot("idle", [](OrvaneCoordinatorState&, LumethUILanguage) {});
}

TEST_F(MeetingScreenshotTest, Recording) {
  shoot("recording", [](OrvaneCoordinatorState& s, LumethUILanguage) {
    s.recorderState = RecorderRecording{RecordingMode::multiSpeaker};
    // 1514 seconds are 25 minutes 14 seconds, an elapsed time below the hour.
    s.recordingElapsed = std::chrono::seconds(1514);
  });
}

TEST_F(MeetingScreenshotTest, Paused) {
  shoot("paused", [](OrvaneCoordinatorState& s, LumethUILanguage) {
    s.recorderState = RecorderPaused{};
    // 3725 seconds are 1 hour 2 minutes 5 seconds, so the paused shot covers an elapsed time past
    // the hour.
    s.recordingElapsed = std::chrono::seconds(3725);
  });
}

TEST_F(MeetingScreenshotTest, ProcessingWithLiveSegments) {
  shoot("processing", [](OrvaneCoordinatorState& s, LumethUILanguage language) {
    // A local copy is edited and then set back as a whole; prepending to it leaves the list held
    // by the state untouched.
    QList<HistoryRecord> history = s.history.get();
    HistoryRecord running = test::fixtures::transcribingMeeting(language);
    history.prepend(running);
    test::meeting::setHistory(s, history);
    // The progress is tied to the record by its id, so it uses the same record value that was put
    // in the history above.
    test::meeting::setProgress(s, running.id, test::meeting::bilingualProgress());
  });
}

TEST_F(MeetingScreenshotTest, Failed) {
  shoot("failed", [](OrvaneCoordinatorState& s, LumethUILanguage language) {
    QList<HistoryRecord> history = s.history.get();
    HistoryRecord failed = test::fixtures::transcribingMeeting(language);
    // Only the status differs from the processing case's record, and no progress is set for it.
    failed.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
    history.prepend(failed);
    test::meeting::setHistory(s, history);
  });
}

TEST_F(MeetingScreenshotTest, TemplateSheetWithTheCustomTemplate) {
  shoot(
      "template-sheet",
      [](OrvaneCoordinatorState& s, LumethUILanguage language) {
        const QString text =
            language == LumethUILanguage::en
                ? QStringLiteral("## Decisions\n## Owners and dates\n## Open questions")
                : QStringLiteral("## 决策\n## 负责人与日期\n## 待解决问题");
        // Replaces the actions template of the constructor. There the second field held the extra
        // instruction and the third was empty; here the second is empty and the third carries the
        // custom text.
        s.meetingMinutesOptions =
            Shared<MeetingMinutesGenerationOptions>::of({MeetingMinutesTemplate::custom, {}, text});
      },
      [](ShotWindow& window) { window.page()->openTemplateSheet(); });
}

}  // namespace
}  // namespace orvane
