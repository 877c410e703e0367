// The sign-in page over a fake account session and a fake coordinator, on virtual time: the
// fixture the page's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/ui/fake_app_context.h"
#include "ui/features/login/login_form.h"
#include "ui/features/login/login_page.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"

namespace orvane::test {

using namespace std::chrono_literals;

inline SessionState signedOut() {
  return SessionState{};
}

// The state of a sign-in that waits for its code: the page shows the code step for it.
inline SessionState pending(const QString& phone = QStringLiteral("13800000000")) {
  SessionState state;
  AuthStatePendingChallenge challenge;
  challenge.challenge.challengeId = QStringLiteral("ch-1");
  challenge.phone = phone;
  state.auth = challenge;
  return state;
}

inline SessionState signedIn() {
  SessionState state;
  state.auth = AuthStateSignedIn{};
  UserProfile profile;
  profile.phone = QStringLiteral("+8613800000000");
  state.user = profile;
  return state;
}

class LoginPageTest : public ::testing::Test {
 protected:
  // The session state and the providers are set, and the reload is flushed, before the page is
  // built, so the page starts from them. The window is activated because focus and key events
  // depend on it. A failed ASSERT leaves only this method, not the test.
  void open(SessionState state = signedOut(), bool google = true) {
    shell.account.publish(std::move(state));
    shell.account.providers.google = google;
    shell.context->account().reloadProviders();
    flush();
    page = std::make_unique<LoginPage>(theme, *shell.context);
    page->resize(720, 540);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  }
  // Valid only after `open`, as `page` is null until then.
  LoginForm& form() { return *page->form(); }
  // Lets finished fake calls complete their continuations.
  void flush() { QCoreApplication::processEvents(); }
  // Counted from the fake clock, so cooldowns run out by advancing the scheduler.
  Instant inSeconds(qint64 seconds) { return shell.clock.now() + std::chrono::seconds(seconds); }
  QStringList calls() const { return shell.account.log.calls; }
  // The fake coordinator only records the request and the page stays, so closes add up over a
  // test.
  int closes() const {
    return int(shell.coordinator.log.calls.count(QStringLiteral("setShowLogin(false)")));
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  // Declared before `page` and so destroyed after it: a page may still call the session while it
  // goes away.
  FakeAppContext shell;
  std::unique_ptr<LoginPage> page;
};

}  // namespace orvane::test
