// Every screen of the main window, in states a user meets, follows the one rule of its controls:
// a control is switched off exactly when it has no press handler, so what is drawn dimmed is
// what cannot act and what is drawn bright acts. (The screenshot tests check the same on every
// shot they take.)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/pressable_rule.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/hover_pressable.h"
#include "ui/shell/main_window_view.h"

namespace orvane::test {
namespace {

// A meeting whose recording was deleted on disk: its detail view cannot reveal the audio.
HistoryRecord meetingWithoutItsAudio() {
  HistoryRecord meeting = fixtures::threeSpeakerMeeting(LumethUILanguage::en);
  meeting.audioFilePath = QStringLiteral("/nonexistent/orvane/meeting.m4a");
  return meeting;
}

// What a user has after some use: records of both kinds, a failed recorder, one permission
// missing, toasts on screen.
void usedState(OrvaneCoordinatorState& s) {
  QList<HistoryRecord> history{meetingWithoutItsAudio(),
                               fixtures::transcribingMeeting(LumethUILanguage::en)};
  history << fixtures::dictations(LumethUILanguage::en);
  s.history = SharedList<HistoryRecord>::of(history);
  s.permissions = fixtures::permissionStates().at(1).second;
  s.recorderState = RecorderFailed{};
  s.toasts = fixtures::toasts([] {});
}

struct ScreenCase {
  const char* name;
  NavSection section;
  std::function<void(OrvaneCoordinatorState&)> more;
};

void PrintTo(const ScreenCase& row, std::ostream* out) {
  *out << row.name;
}

class PressableRuleTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void settle() {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_P(PressableRuleTest, NoControlIsSwitchedOffButByItsHandler) {
  FakeAppContext shell;
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
    usedState(s);
    if (GetParam().more)
      GetParam().more(s);
  });
  const std::unique_ptr<MainWindowView> view =
      mainWindowAt(theme, *shell.context, shell.coordinator, GetParam().section);
  view->resize(1280, 880);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  settle();
  EXPECT_TRUE(pressablesFollowTheirHandlers(*view));

  // The record detail while a meeting's transcript is corrected: Save before any change and
  // Retranscribe while editing cannot act.
  if (auto* toggle = view->findChild<HoverPressable*>(QStringLiteral("history-view-toggle"))) {
    toggle->activate();
    settle();
    auto* edit = view->findChild<HoverPressable*>(QStringLiteral("history-edit"));
    ASSERT_NE(edit, nullptr);
    edit->activate();
    settle();
    auto* save = view->findChild<HoverPressable*>(QStringLiteral("history-save"));
    auto* retranscribe = view->findChild<HoverPressable*>(QStringLiteral("history-retranscribe"));
    ASSERT_TRUE(save && retranscribe);
    EXPECT_FALSE(save->hasTapHandler());
    EXPECT_FALSE(retranscribe->hasTapHandler());
    EXPECT_TRUE(pressablesFollowTheirHandlers(*view));
  }
}

std::vector<ScreenCase> screenCases() {
  std::vector<ScreenCase> cases{
      {"home", NavSection::home, {}},         {"voiceInput", NavSection::voiceInput, {}},
      {"meeting", NavSection::meeting, {}},   {"history", NavSection::history, {}},
      {"tasks", NavSection::tasks, {}},       {"account", NavSection::account, {}},
      {"settings", NavSection::settings, {}},
  };
  cases.push_back(ScreenCase{
      "historyDetailWithoutAudio", NavSection::history,
      [](OrvaneCoordinatorState& s) { s.selectedHistoryId = meetingWithoutItsAudio().id; }});
  cases.push_back(ScreenCase{"onboardingSignedOut", NavSection::home,
                             [](OrvaneCoordinatorState& s) { s.firstRun.showOnboarding = true; }});
  cases.push_back(ScreenCase{"signIn", NavSection::home,
                             [](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; }});
  cases.push_back(ScreenCase{"vocabulary", NavSection::voiceInput,
                             [](OrvaneCoordinatorState& s) { s.showVocabularyManager = true; }});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, PressableRuleTest, ::testing::ValuesIn(screenCases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::test
