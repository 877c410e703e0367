// Screenshots of the onboarding sheet over the main window: each step from realistic data,
// light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "core/src/shortcuts/binding_table.h"
#include "core/src/voice/speech_text_envelope.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/app/shell/main_window_view.h"
#include "ui/features/onboarding/onboarding_page.h"

namespace orvane::test {
namespace {

using M = HotkeyModifier;

// The main window with the onboarding sheet, over a context of the shot's language and scheme.
class ShotWindow : public QWidget {
 public:
  explicit ShotWindow(const ShotContext& shot) : shell(shot.language), language(shot.language) {
    shell.settings.setString(
        QStringLiteral("lumeth.appearance"),
        shot.scheme == LumethColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.history = SharedList<HistoryRecord>::of(fixtures::dictations(shot.language));
      s.firstRun.showOnboarding = true;
    });
    MainWindowViewOptions options;
    options.titleBarInset = 0;
    view = new MainWindowView(shot.theme, *shell.context, options, this);
    QCoreApplication::processEvents();
  }
  ~ShotWindow() override { delete view; }

  OnboardingPage& page() const {
    auto* page = view->findChild<OnboardingPage*>();
    EXPECT_NE(page, nullptr);
    return *page;
  }
  void signIn() {
    SessionState state;
    state.auth = AuthStateSignedIn{};
    shell.account.publish(state);
  }
  void bindAll() {
    shell.coordinator.publish([](OrvaneCoordinatorState& s) {
      s.shortcutBindings = Shared<BindingTable>::of(BindingTable{
          ShortcutBinding{StoredChord::keyed(QStringLiteral("AltRight"))},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyM"), {M::control, M::alt})},
          ShortcutBinding{StoredChord::keyed(QStringLiteral("KeyA"), {M::alt})}});
    });
  }
  void goTo(OnboardingStep step) {
    while (page().step() != step)
      page().advance();
  }
  void settle() {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  FakeAppContext shell;
  LumethUILanguage language;
  MainWindowView* view;

 protected:
  void resizeEvent(QResizeEvent*) override { view->setGeometry(rect()); }
};

struct ShotCase {
  const char* name;
  std::function<void(ShotWindow&)> prepare;
};

void PrintTo(const ShotCase& row, std::ostream* out) {
  *out << row.name;
}

class OnboardingScreenshotTest : public ::testing::TestWithParam<ShotCase> {
 protected:
  ScreenshotRunner runner;
};

TEST_P(OnboardingScreenshotTest, TheSheetOverTheMainWindow) {
  const QStringList shots =
      runner.captureAll(QStringLiteral("onboarding"), QString::fromLatin1(GetParam().name),
                        QSize(1180, 760), [](const ShotContext& shot) {
                          auto window = std::make_unique<ShotWindow>(shot);
                          GetParam().prepare(*window);
                          window->settle();
                          return window;
                        });
  EXPECT_EQ(shots.size(), 4);
  for (const QString& shot : shots)
    EXPECT_TRUE(QFileInfo::exists(shot)) << shot.toStdString();
}

PermissionState partlyGranted() {
  PermissionState p;
  p.microphone = PermissionStatus::authorized;
  p.accessibility = PermissionStatus::denied;
  p.inputMonitoring = PermissionStatus::unknown;
  p.inputMonitoringRequired = true;
  p.notifications = NotificationPermissionStatus::notDetermined;
  return p;
}

SpeechTextEnvelope chineseResult() {
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = QStringLiteral("嗯明天下午三点和设计组开会讨论新版首页");
  envelope.optimizedText = QStringLiteral("明天下午三点和设计组开会，讨论新版首页。");
  return envelope;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OnboardingScreenshotTest,
    ::testing::Values(ShotCase{"welcome-signed-out", [](ShotWindow& w) { w.bindAll(); }},
                      ShotCase{"welcome-signed-in",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.signIn();
                               }},
                      ShotCase{"permissions-partly-granted",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                   s.permissions = partlyGranted();
                                 });
                                 w.goTo(OnboardingStep::permissions);
                               }},
                      ShotCase{"try-it-recording",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                   s.recorderState = RecorderRecording{};
                                   s.inputLevel = 0.62;
                                 });
                                 w.goTo(OnboardingStep::tryIt);
                               }},
                      ShotCase{"try-it-chinese-result",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                   s.latestResult = Shared<SpeechTextEnvelope>::of(chineseResult());
                                 });
                                 w.goTo(OnboardingStep::tryIt);
                               }},
                      ShotCase{"try-it-unbound",
                               [](ShotWindow& w) { w.goTo(OnboardingStep::tryIt); }},
                      ShotCase{"meeting-guide",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.goTo(OnboardingStep::meeting);
                               }},
                      ShotCase{"assistant-guide",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.goTo(OnboardingStep::assistant);
                               }},
                      ShotCase{"sign-in-over-guide",
                               [](ShotWindow& w) {
                                 w.bindAll();
                                 w.shell.coordinator.publish([](OrvaneCoordinatorState& s) {
                                   s.firstRun.showLogin = true;
                                 });
                               }}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
      return QString::fromLatin1(info.param.name).remove(u'-').toStdString();
    });

}  // namespace
}  // namespace orvane::test
