// Screenshots of the sign-in sheet over the main window: its steps from realistic data, light
// and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "core/src/api/api_exception.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/screenshot_runner.h"
#include "ui/app/shell/main_window_view.h"
#include "ui/features/account/account_model.h"
#include "ui/features/login/editable_text_field.h"
#include "ui/features/login/login_form.h"
#include "ui/features/login/login_page.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The main window with the sign-in sheet, over a context of its own language and scheme.
class ShotWindow : public QWidget {
 public:
  explicit ShotWindow(const ShotContext& shot) : shell(shot.language) {
    shell.settings.setString(
        QStringLiteral("lumeth.appearance"),
        shot.scheme == LumethColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    shell.account.providers.google = true;
    shell.context->account().reloadProviders();
    view = new MainWindowView(shot.theme, *shell.context, {}, this);
    shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
    QCoreApplication::processEvents();
  }
  ~ShotWindow() override { delete view; }

  LoginForm& form() const {
    auto* page = view->findChild<LoginPage*>();
    EXPECT_NE(page, nullptr);
    return *page->form();
  }
  void settle() {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  FakeAppContext shell;
  MainWindowView* view;

 protected:
  void resizeEvent(QResizeEvent*) override { view->setGeometry(rect()); }
};

SessionState pendingFor(const QString& phone, Instant resendAllowedAt) {
  SessionState state;
  AuthStatePendingChallenge challenge;
  challenge.challenge.challengeId = QStringLiteral("ch-1");
  challenge.phone = phone;
  state.auth = challenge;
  state.resendAllowedAt = resendAllowedAt;
  return state;
}

struct ShotCase {
  const char* name;
  std::function<void(ShotWindow&)> prepare;
};

void PrintTo(const ShotCase& row, std::ostream* out) {
  *out << row.name;
}

class LoginScreenshotTest : public ::testing::TestWithParam<ShotCase> {
 protected:
  ScreenshotRunner runner;
};

TEST_P(LoginScreenshotTest, TheSheetOverTheMainWindow) {
  const QStringList shots =
      runner.captureAll(QStringLiteral("login"), QString::fromLatin1(GetParam().name),
                        QSize(1280, 880), [](const ShotContext& shot) {
                          auto window = std::make_unique<ShotWindow>(shot);
                          GetParam().prepare(*window);
                          window->settle();
                          return window;
                        });
  EXPECT_EQ(shots.size(), 4);
  for (const QString& shot : shots)
    EXPECT_TRUE(QFileInfo::exists(shot)) << shot.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LoginScreenshotTest,
    ::testing::Values(ShotCase{"phone-invite-accepted",
                               [](ShotWindow& w) {
                                 w.shell.account.invite = InviteValidateResult{true, {}};
                                 w.form().phoneField()->setText(QStringLiteral("138 0013 8000"));
                                 w.form().inviteField()->setText(QStringLiteral("ORV-7K2Q"));
                                 w.shell.scheduler.advance(LoginForm::kInviteDebounce);
                               }},
                      ShotCase{"code-cooldown",
                               [](ShotWindow& w) {
                                 w.shell.account.publish(pendingFor(QStringLiteral("13800138000"),
                                                                    w.shell.clock.now() + 42s));
                                 w.form().codeField()->setText(QStringLiteral("4821"));
                               }},
                      ShotCase{"google-waiting",
                               [](ShotWindow& w) {
                                 w.shell.account.outcome.hold();
                                 w.form().signInWithGoogle();
                               }},
                      ShotCase{"signed-in",
                               [](ShotWindow& w) {
                                 SessionState state;
                                 state.auth = AuthStateSignedIn{};
                                 UserProfile profile;
                                 profile.phone = QStringLiteral("+86 138 0013 8000");
                                 state.user = profile;
                                 w.shell.account.publish(state);
                               }},
                      ShotCase{"send-error",
                               [](ShotWindow& w) {
                                 w.shell.account.outcome.failNext(
                                     ApiException(ApiErrorKind::http, QStringLiteral("x"), 429,
                                                  QStringLiteral("rate_limited")));
                                 w.form().phoneField()->setText(QStringLiteral("13800138000"));
                                 w.form().sendCode();
                               }}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
      return QString::fromLatin1(info.param.name).remove(u'-').toStdString();
    });

}  // namespace
}  // namespace orvane::test
