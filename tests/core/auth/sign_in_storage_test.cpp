// A one-time code the service accepted while the keyring could not keep the session: the
// session waits to be stored again without a new code, and once it is gone the person is asked
// for a new code.
#include "core/src/api/api_localized_exception.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

using SignInStorageTest = SessionFixture;

const SecureStoreException kLockedKeyring(QStringLiteral("secure storage write failed (locked)"), 4,
                                          SecureStoreFailure::locked);

TEST_F(SignInStorageTest, AnAcceptedCodeWhoseSessionWasNotStoredIsStoredAgainWithoutANewCode) {
  runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
  store.writeOutcome.failNext(kLockedKeyring);
  const auto failure =
      failureOf<SecureStoreException>(manager->verifyLogin(QStringLiteral("123456")));
  ASSERT_TRUE(failure);
  SessionState state = manager->state();
  EXPECT_TRUE(state.signInUnsaved);
  EXPECT_TRUE(state.pendingChallenge().has_value()) << "the code step stays";
  EXPECT_EQ(state.errorMessage, (ApiErrorMessage{QStringLiteral("failureKeyringLocked"), {}}));
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));

  runTask(manager->retrySavingSignIn());
  state = manager->state();
  EXPECT_TRUE(state.isSignedIn());
  EXPECT_FALSE(state.signInUnsaved);
  EXPECT_FALSE(state.errorMessage.has_value());
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-1"));
  EXPECT_TRUE(state.device.has_value());
  EXPECT_EQ(requestCount("POST", kVerifyPath), 1) << "the code was sent once";
}

TEST_F(SignInStorageTest, AFailedRetryKeepsTheSessionForTheNextOne) {
  runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
  store.writeOutcome.failAlways(kLockedKeyring);
  EXPECT_TRUE(failureOf<SecureStoreException>(manager->verifyLogin(QStringLiteral("123456"))));
  EXPECT_TRUE(failureOf<SecureStoreException>(manager->retrySavingSignIn()));
  EXPECT_TRUE(manager->state().signInUnsaved);
  store.writeOutcome.clearFailures();
  runTask(manager->retrySavingSignIn());
  EXPECT_TRUE(manager->isSignedIn());
}

// Changing the number or asking for a new code lets the unsaved session go: the service ends it,
// and a retry asks plainly for a new code.
TEST_F(SignInStorageTest, LeavingTheCodeStepEndsTheUnsavedSessionAndAsksForANewCode) {
  for (const bool resend : {false, true}) {
    SCOPED_TRACE(resend ? "resend" : "change number");
    runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
    store.writeOutcome.failNext(kLockedKeyring);
    EXPECT_TRUE(failureOf<SecureStoreException>(manager->verifyLogin(QStringLiteral("123456"))));
    const int logouts = requestCount("POST", kLogoutPath);
    if (resend)
      runTask(manager->resendLoginCode());
    else
      manager->cancelLogin();
    EXPECT_FALSE(manager->state().signInUnsaved);
    waitFor([&] { return requestCount("POST", kLogoutPath) == logouts + 1; });
    const auto again = failureOf<ApiLocalizedException>(manager->retrySavingSignIn());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->errorMessage().key, QStringLiteral("failureSignInNeedsNewCode"));
    manager->cancelLogin();
  }
}

// Typing the spent code again, instead of pressing "Try again", stores the waiting session: the
// service would refuse the code as used, and the sheet would ask for a new one.
TEST_F(SignInStorageTest, TheSpentCodeTypedAgainStoresTheWaitingSession) {
  runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
  service.route("POST", kVerifyPath,
                [used = false](const std::shared_ptr<ServiceExchange>& exchange) mutable {
                  if (used) {
                    exchange->respondJson(409, errorJson("challenge_consumed"));
                    return;
                  }
                  used = true;
                  exchange->respondJson(200, sessionJson("acc-1", "ref-1"));
                });
  store.writeOutcome.failNext(kLockedKeyring);
  EXPECT_TRUE(failureOf<SecureStoreException>(manager->verifyLogin(QStringLiteral("123456"))));
  runTask(manager->verifyLogin(QStringLiteral("123456")));
  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_FALSE(manager->state().signInUnsaved);
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-1"));
  EXPECT_EQ(requestCount("POST", kVerifyPath), 1) << "the spent code was not sent again";
}

TEST_F(SignInStorageTest, AServiceFailureOfTheCodeLeavesNothingToStoreAgain) {
  runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
  service.respondJson("POST", kVerifyPath, 409, errorJson("challenge_consumed"));
  EXPECT_TRUE(failureOf<ApiException>(manager->verifyLogin(QStringLiteral("123456"))));
  EXPECT_FALSE(manager->state().signInUnsaved);
}

}  // namespace
}  // namespace orvane::test
