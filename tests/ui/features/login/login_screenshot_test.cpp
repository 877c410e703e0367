// Screenshots of the sign-in sheet over the main window: its steps from realistic data, light
// and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/src/api/api_exception.h"
#include "core/src/ports/secure_store_exception.h"
#include "tests/support/ui/main_window_shot.h"
#include "ui/features/login/login_form.h"
#include "ui/features/login/login_page.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/widgets/editable_text_field.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The main window with the sign-in sheet.
class ShotWindow : public MainWindowShot {
 public:
  // The order matters: the provider has to be set before the account model reloads, and the sheet
  // is requested once the view exists. A case then gets a window in which form() can find the
  // page.
  explicit ShotWindow(const ShotContext& shot) : MainWindowShot(shot) {
    shell.account.providers.google = true;
    shell.context->account().reloadProviders();
    buildView(shot.theme);
    shell.coordinator.publish([](OrvaneCoordinatorState& s) { s.firstRun.showLogin = true; });
    // Runs the events already posted, so the sheet can be in the tree before a case asks for it.
    QCoreApplication::processEvents();
  }

  // Searches the view on each call. The form is reached through the page in that view, so the
  // reference must not be kept beyond the window.
  LoginForm& form() const {
    auto* page = view->findChild<LoginPage*>();
    EXPECT_NE(page, nullptr);
    return *page->form();
  }
};

using LoginCase = ShotCase<ShotWindow>;

// State of a code that was sent and awaits entry. resendAllowedAt is a point in time, not a
// duration: now plus 42 seconds shows the cooldown, now leaves none.
SessionState pendingFor(const QString& phone, Instant resendAllowedAt) {
  SessionState state;
  AuthStatePendingChallenge challenge;
  challenge.challenge.challengeId = QStringLiteral("ch-1");
  challenge.phone = phone;
  state.auth = challenge;
  state.resendAllowedAt = resendAllowedAt;
  return state;
}

class LoginScreenshotTest : public ::testing::TestWithParam<LoginCase> {
 protected:
  ScreenshotRunner runner;
};

TEST_P(LoginScreenshotTest, TheSheetOverTheMainWindow) {
  // Expects four shots: light and dark, in English and in Chinese.
  EXPECT_TRUE(
      fourShotsWritten(captureCase(runner, QStringLiteral("login"), QSize(1280, 880), GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LoginScreenshotTest,
    ::testing::Values(LoginCase{"phone-invite-accepted",
                                [](ShotWindow& w) {
                                  // The answer is in place before the invite text is entered,
                                  // because the check it answers follows from that edit.
                                  w.shell.account.invite = InviteValidateResult{true, {}};
                                  w.form().phoneField()->setText(QStringLiteral("138 0013 8000"));
                                  w.form().inviteField()->setText(QStringLiteral("ORV-7K2Q"));
                                  // Moves the scheduler on by the debounce, so the invite check
                                  // starts without real waiting.
                                  w.shell.scheduler.advance(LoginForm::kInviteDebounce);
                                }},
                      LoginCase{"code-cooldown",
                                [](ShotWindow& w) {
                                  w.shell.account.publish(pendingFor(QStringLiteral("13800138000"),
                                                                     w.shell.clock.now() + 42s));
                                  // Four of six digits: the code stays incomplete, so the sheet is
                                  // shown mid-entry and no check starts.
                                  w.form().codeField()->setText(QStringLiteral("4821"));
                                }},
                      LoginCase{"code-sign-in-not-saved",
                                [](ShotWindow& w) {
                                  SessionState state = pendingFor(QStringLiteral("13800138000"),
                                                                  w.shell.clock.now());
                                  // signInUnsaved with a pending challenge stands for a code that
                                  // was accepted while its session could not be stored.
                                  state.signInUnsaved = true;
                                  w.shell.account.publish(state);
                                  // Armed before the text is set: the sixth digit starts the call
                                  // that is to fail with the locked keyring.
                                  w.shell.account.outcome.failNext(SecureStoreException(
                                      QStringLiteral("x"), 4, SecureStoreFailure::locked));
                                  w.form().codeField()->setText(QStringLiteral("482193"));
                                }},
                      LoginCase{"google-waiting",
                                [](ShotWindow& w) {
                                  // Holds the outcome back, so the sign-in started next is still
                                  // waiting when the picture is taken. Without it the waiting step
                                  // could be over by then.
                                  w.shell.account.outcome.hold();
                                  w.form().signInWithGoogle();
                                }},
                      LoginCase{"signed-in",
                                [](ShotWindow& w) {
                                  SessionState state;
                                  state.auth = AuthStateSignedIn{};
                                  UserProfile profile;
                                  profile.phone = QStringLiteral("+86 138 0013 8000");
                                  state.user = profile;
                                  w.shell.account.publish(state);
                                }},
                      LoginCase{"send-error",
                                [](ShotWindow& w) {
                                  // Armed before sendCode, whose request then fails with 429 and
                                  // the code rate_limited.
                                  w.shell.account.outcome.failNext(
                                      ApiException(ApiErrorKind::http, QStringLiteral("x"), 429,
                                                   QStringLiteral("rate_limited")));
                                  w.form().phoneField()->setText(QStringLiteral("13800138000"));
                                  w.form().sendCode();
                                }}),
    shotCaseName<ShotWindow>);

}  // namespace
}  // namespace orvane::test
