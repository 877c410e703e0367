// The account facade: the unavailable session, and the session-manager facade over the real
// session manager and the loopback service double.
#include "tests/support/ui/signal_count.h"

#include "core/src/api/api_exception.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_google_auth_browser.h"
#include "ui/features/account/session_manager_account_session.h"
#include "ui/features/account/unavailable_account_session.h"
#include "ui/kit/state/account_model.h"

namespace orvane::test {
namespace {

// Exercises two implementations of AccountSession: one that offers nothing, and one that works
// over a session manager and a loopback service. Most facade tests register replies on the service
// by method and path, run a task of the session to its end, and compare the result, the recorded
// requests or the state. Order matters: a reply has to be in place before the request that needs
// it, and calls that need an account come after signIn. Some tests put an AccountModel on top and
// check what it passes on and what it asks by itself.
const QString kProvidersPath = QStringLiteral("/api/client/v1/auth/providers");
const QString kReauthPath = QStringLiteral("/api/client/v1/auth/reauthentication-challenges");
const QString kBindingPath = QStringLiteral("/api/client/v1/me/phone-binding-challenges");
const QString kMePath = QStringLiteral("/api/client/v1/me");
const QString kDeletionPath = QStringLiteral("/api/client/v1/me/deletion-requests");
const QString kInviteMePath = QStringLiteral("/api/client/v1/invite/me");
const QString kInviteValidatePath = QStringLiteral("/api/client/v1/invite-codes/validate");
const QString kTransactionsPath = QStringLiteral("/api/client/v1/auth/google/transactions");

// Answers both the reauthentication and the phone binding request. The id ch-9 has to match the
// /ch-9/verify paths registered in those tests, because the verify calls are given only the code
// and use the remembered id.
const QByteArray kChallenge =
    R"({"challenge_id": "ch-9", "expires_in_ms": 300000, "resend_after_ms": 60000})";

// extra is placed right before the closing brace, so it must be empty or start with a comma, as in
// , "avatar_etag": "e1".
QByteArray userJson(const char* extra = "") {
  return QByteArray(R"({"user_id": "u-1", "phone": "+8613800000000", "state": "active")") + extra +
         "}";
}

// Runs the task to its end and tells whether it failed with exactly this error. A task that
// succeeds leaves the optional empty and gives false. The error must not be marked as cancelled,
// so that a refusal can be told from an attempt that was given up.
template <typename T>
bool failsNotSignedIn(QCoro::Task<T> task) {
  const std::optional<ApiException> failure = failureOf<ApiException>(std::move(task));
  return failure && failure->kind() == ApiErrorKind::notSignedIn && !failure->cancelled() &&
         failure->messageText() == QStringLiteral("not signed in");
}

// With no session manager behind it the session still answers. Queries give empty results, calls
// that need a login or an account fail as not signed in, and the cancels and the loading of the
// invite code do nothing visible.
TEST(UnavailableAccountSessionTest, SignedOutWithNothingOffered) {
  UnavailableAccountSession session;
  // Connected before the first call, so the count of 0 at the end covers the whole test.
  SignalCount states(&session, &AccountSession::stateChanged);
  EXPECT_FALSE(session.hasSessionManager());
  EXPECT_EQ(session.state(), SessionState{});
  // The comparison above would still hold if the defaults of SessionState changed; these two
  // expectations pin the values themselves.
  EXPECT_TRUE(session.state().contentCollectionConsentGranted);
  EXPECT_EQ(session.state().contentPolicyVersion, QStringLiteral("1"));
  EXPECT_EQ(runTask(session.authProviders()), AuthProviders{});
  EXPECT_EQ(runTask(session.fetchAvatar()), std::nullopt);
  EXPECT_FALSE(runTask(session.validateInviteCode(QStringLiteral("ABC"))).valid);
  EXPECT_TRUE(failsNotSignedIn(session.startLogin(QStringLiteral("+861"), QString())));
  EXPECT_TRUE(failsNotSignedIn(session.resendLoginCode()));
  EXPECT_TRUE(failsNotSignedIn(session.verifyLogin(QStringLiteral("1"))));
  EXPECT_TRUE(failsNotSignedIn(session.authenticateGoogle()));
  EXPECT_TRUE(failsNotSignedIn(session.startReauth()));
  EXPECT_TRUE(failsNotSignedIn(session.verifyReauth(QStringLiteral("1"))));
  EXPECT_TRUE(failsNotSignedIn(session.startPhoneBinding(QStringLiteral("+861"))));
  EXPECT_TRUE(failsNotSignedIn(session.verifyPhoneBinding(QStringLiteral("1"))));
  EXPECT_TRUE(failsNotSignedIn(session.deleteAvatar()));
  EXPECT_TRUE(failsNotSignedIn(session.createDeletionRequest()));
  EXPECT_TRUE(failsNotSignedIn(session.uploadAvatar(QByteArray("png"), QStringLiteral("x"))));
  EXPECT_TRUE(failsNotSignedIn(session.updateDisplayName(QStringLiteral("Ann"))));
  session.cancelLogin();
  session.cancelPhoneBinding();
  runTask(session.loadMyInviteCode());
  EXPECT_EQ(states.count(), 0);
}

// Adds a Google login to the session fixture: the constructor registers the two replies it needs,
// and each attempt gets a fake browser that already knows its callback.
class AccountFacadeTest : public SessionFixture {
 protected:
  AccountFacadeTest() {
    // The id tx-1 has to equal the one newBrowser puts into the callback. The authorization
    // address points at the loopback service itself.
    service.respondJson("POST", kTransactionsPath, 200,
                        QByteArray(R"({"transaction_id": "tx-1", "authorization_url": ")") +
                            service.url(QStringLiteral("/login/google/start")).toString().toUtf8() +
                            "\"}");
    service.respondJson("POST", QStringLiteral("/api/client/v1/auth/google/exchange"), 200,
                        sessionJson("acc-g", "ref-g"));
  }

  // The callback is the browser's own return address with the transaction id and a ticket as its
  // query. The raw pointer is noted before ownership passes to the caller, since the unique_ptr is
  // empty after that.
  std::unique_ptr<GoogleAuthBrowser> newBrowser() {
    auto browser = std::make_unique<FakeGoogleAuthBrowser>();
    QUrl callback = browser->returnAddress;
    callback.setQuery(QStringLiteral("transaction_id=tx-1&ticket=") +
                      QStringLiteral("T0123456789abcdefghijklmnopqrstuvwxyzABCD-_"));
    browser->callback = callback;
    browsers.append(browser.get());
    return browser;
  }

  // Grows by one with each attempt. A pointer may dangle once its attempt has ended, so the tests
  // read only the size.
  QList<FakeGoogleAuthBrowser*> browsers;  // owned by the attempts
  // Declared after browsers and so destroyed before it, because the factory held here captures
  // this and appends to that list. The base fixture must have created manager by the time this
  // member is built.
  SessionManagerAccountSession session{*manager, [this] { return newBrowser(); }};
};

TEST_F(AccountFacadeTest, GoogleSignInDefaultsAndABrowserPerAttempt) {
  runTask(session.authenticateGoogle());
  EXPECT_TRUE(manager->isSignedIn());
  const auto begin = bodyOf(requestsTo(kTransactionsPath).last());
  EXPECT_EQ(begin["purpose"], "login");
  // No invite code goes with it.
  EXPECT_TRUE(!begin.contains("invite_code") || begin["invite_code"].is_null() ||
              begin["invite_code"] == "");

  // Signed in, a second login is refused; it still had a browser of its own.
  EXPECT_TRUE(failureOf<ApiException>(session.authenticateGoogle()).has_value());
  // One browser for the login that worked and one for the refused login, which means the factory
  // is called before the refusal.
  EXPECT_EQ(browsers.size(), 2);
}

TEST_F(AccountFacadeTest, SnapshotsReachTheModelAsPublished) {
  // Built before signIn, so that it already listens when the first snapshot is published.
  AccountModel model(session);
  QList<SessionState> seen;
  QObject::connect(&model, &AccountModel::stateChanged,
                   [&seen](const SessionState& state) { seen.append(state); });
  signIn();
  // Two empty lists would compare equal on the next line, and the test would then prove nothing.
  ASSERT_FALSE(seen.isEmpty());
  // The same snapshots in the same order: the model may neither merge, drop nor repeat one.
  EXPECT_EQ(seen, published);
  EXPECT_EQ(model.state(), manager->state());
  EXPECT_TRUE(model.hasSessionManager());
}

TEST_F(AccountFacadeTest, AFailedProviderQueryStaysFailedUntilReloaded) {
  // The model asks for the providers as soon as it is built, so the failing reply has to be
  // registered first.
  service.respondJson("GET", kProvidersPath, 500, errorJson("internal_error"));
  AccountModel model(session);
  EXPECT_TRUE(model.providers().isLoading());
  waitFor([&] { return !model.providers().isLoading(); });
  EXPECT_TRUE(model.providers().isFailed());
  // The Google value follows the provider query: it fails along with it here and becomes ready
  // once the reload succeeds.
  EXPECT_TRUE(model.googleAvailable().isFailed());

  // The good reply is in place before the clock moves, so a retry during the five minutes would
  // show up as a change and as a second request.
  service.respondJson("GET", kProvidersPath, 200, R"({"google": true, "phone_binding": false})");
  SignalCount changes(&model, &AccountModel::providersChanged);
  scheduler.advance(std::chrono::minutes(5));
  EXPECT_EQ(changes.count(), 0);  // never retried by itself
  EXPECT_EQ(requestCount("GET", kProvidersPath), 1);

  model.reloadProviders();
  waitFor([&] { return model.providers().isReady(); });
  EXPECT_EQ(model.googleAvailable(), AsyncValue<bool>::ready(true));
  EXPECT_EQ(requestCount("GET", kProvidersPath), 2);
}

// A start without the service: the query failed, and the stored account comes back once the
// service answers; the sign-in methods are then asked again, without a press on Retry.
TEST_F(AccountFacadeTest, AFailedProviderQueryIsAskedAgainOnceSignedIn) {
  // The stored token and device credential give restoreIfPossible an account to restore.
  store.values.insert(keychain_items::kRefreshToken, QStringLiteral("ref-0"));
  store.values.insert(keychain_items::kDeviceCredential, QStringLiteral("dev-0"));
  // From here on requests cannot reach the service, so both the provider query and the first
  // restore fail.
  service.stopListening();
  AccountModel model(session);
  waitFor([&] { return model.providers().isFailed(); });
  runTask(manager->restoreIfPossible());
  // The failed restore has not been given up: restoring stays set while the retry is pending, and
  // nobody is signed in yet.
  EXPECT_TRUE(model.state().restoring);
  EXPECT_FALSE(model.state().isSignedIn());

  // Reply and listener have to be ready before the scheduler advances, because that is when the
  // retry goes out.
  service.respondJson("GET", kProvidersPath, 200, R"({"google": true, "phone_binding": false})");
  ASSERT_TRUE(service.listenAgain());
  // Triggers the second restore. The sign-in it brings makes the model repeat the failed provider
  // query, with no call to reloadProviders.
  scheduler.advance(SessionManager::kFirstRestoreRetry);
  waitFor([&] { return model.providers().isReady(); });
  EXPECT_TRUE(model.state().isSignedIn());
  EXPECT_EQ(model.googleAvailable(), AsyncValue<bool>::ready(true));
  EXPECT_EQ(requestCount("GET", kProvidersPath), 1);  // the first never reached the service

  // An answer that stands is not asked again at the next sign-in.
  runTask(manager->signOut());
  signIn();
  EXPECT_EQ(requestCount("GET", kProvidersPath), 1);
}

TEST_F(AccountFacadeTest, ReauthenticationAndDisplayName) {
  signIn();
  service.respondJson("POST", kReauthPath, 200, kChallenge);
  service.respondJson("POST", kReauthPath + QStringLiteral("/ch-9/verify"), 200,
                      R"({"reauthenticated_at": "2025-03-01T10:00:00Z"})");
  EXPECT_EQ(runTask(session.startReauth()).challengeId, QStringLiteral("ch-9"));
  // Takes only the code, so startReauth has to come first to supply the challenge id.
  runTask(session.verifyReauth(QStringLiteral("654321")));
  EXPECT_EQ(bodyOf(requestsTo(kReauthPath + QStringLiteral("/ch-9/verify")).last())["otp"],
            "654321");

  service.respondJson("PATCH", kMePath, 200, userJson(R"(, "display_name": "Ann")"));
  EXPECT_EQ(runTask(session.updateDisplayName(QStringLiteral("Ann"))).displayName,
            QStringLiteral("Ann"));
  EXPECT_EQ(bodyOf(requestsTo(kMePath).last())["display_name"], "Ann");
  // The profile from the reply is returned to the caller and also stored in the manager's state,
  // so both places are checked.
  EXPECT_EQ(manager->state().user->displayName, QStringLiteral("Ann"));
}

TEST_F(AccountFacadeTest, PhoneBindingAndACancelDuringItsRequest) {
  signIn();
  service.respondJson("POST", kBindingPath + QStringLiteral("/ch-9/verify"), 200,
                      userJson(R"(, "phone": "+8613900000000")"));
  // Keeps the request open at the service, so the cancel falls between request and reply and does
  // not depend on timing.
  service.hold("POST", kBindingPath);
  auto binding = session.startPhoneBinding(QStringLiteral("+8613900000000"));
  // Finishes once the request has arrived; a cancel before this point might hit an attempt that
  // was never sent.
  std::shared_ptr<ServiceExchange> held = runTask(service.takeHeld());
  session.cancelPhoneBinding();
  // The late reply is a success, so the failure below can only come from the cancel.
  held->respondJson(200, kChallenge);
  const auto cancelled = failureOf<ApiException>(std::move(binding));
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(cancelled->cancelled());
  // Nothing is remembered: the code cannot be verified.
  EXPECT_TRUE(failureOf<ApiException>(session.verifyPhoneBinding(QStringLiteral("1"))));

  // An earlier cancel must not spoil a new attempt: this start remembers ch-9, and the verify
  // after it goes through.
  service.respondJson("POST", kBindingPath, 200, kChallenge);
  EXPECT_EQ(runTask(session.startPhoneBinding(QStringLiteral("+8613900000000"))).challengeId,
            QStringLiteral("ch-9"));
  runTask(session.verifyPhoneBinding(QStringLiteral("123456")));
  // Just one request, because the verify tried after the cancel failed without asking the service.
  EXPECT_EQ(requestsTo(kBindingPath + QStringLiteral("/ch-9/verify")).size(), 1);
}

TEST_F(AccountFacadeTest, AvatarUploadFetchAndDelete) {
  signIn();
  service.respondJson("PUT", kAvatarPath, 200, userJson(R"(, "avatar_etag": "e1")"));
  const UserProfile uploaded =
      runTask(session.uploadAvatar(QByteArray("\x89PNG-bytes"), QStringLiteral("image/jpeg")));
  EXPECT_EQ(uploaded.avatarEtag, QStringLiteral("e1"));
  const RecordedRequest put = requestsTo(kAvatarPath).last();
  // The upload goes out as image/png although the caller passed image/jpeg, so the caller's type
  // is not simply copied into the header.
  EXPECT_EQ(put.header("content-type"), QByteArray("image/png"));
  EXPECT_EQ(put.body, QByteArray("\x89PNG-bytes"));

  service.respond("GET", kAvatarPath, 200, QByteArray("img"), {{"ETag", "\"e1\""}});
  const std::optional<AvatarImage> avatar = runTask(session.fetchAvatar());
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->bytes, QByteArray("img"));
  // A 404 means that there is no avatar and gives an empty result, not a failure.
  service.respondJson("GET", kAvatarPath, 404, errorJson("not_found"));
  EXPECT_EQ(runTask(session.fetchAvatar()), std::nullopt);

  service.respondJson("DELETE", kAvatarPath, 200, userJson());
  // The reply to the deletion has no avatar_etag, so the returned profile must not keep the
  // earlier e1.
  EXPECT_FALSE(runTask(session.deleteAvatar()).avatarEtag.has_value());
}

TEST_F(AccountFacadeTest, TheDeletionRequestSignsOut) {
  signIn();
  service.respondJson("POST", kDeletionPath, 201,
                      R"({"deletion_request_id": "del-1", "state": "pending"})");
  EXPECT_EQ(runTask(session.createDeletionRequest()).deletionRequestId, QStringLiteral("del-1"));
  // The session ends as part of the deletion request; the test makes no separate call to sign out.
  EXPECT_FALSE(session.state().isSignedIn());
}

TEST_F(AccountFacadeTest, TheInviteCodeLoadedAndValidated) {
  signIn();
  service.respondJson("GET", kInviteMePath, 200, R"({"code": "MINE42"})");
  runTask(session.loadMyInviteCode());
  // The loaded code is read from the session's state, not from the result of the task.
  EXPECT_EQ(session.state().myInviteCode, QStringLiteral("MINE42"));

  service.respondJson("POST", kInviteValidatePath, 200,
                      R"({"valid": false, "reason": "disabled"})");
  // Blanks around the code are removed before it is sent, so " OLD1 " arrives as OLD1. A code the
  // service turns down is an ordinary result with valid false and a reason, not an exception.
  const InviteValidateResult result = runTask(session.validateInviteCode(QStringLiteral(" OLD1 ")));
  EXPECT_FALSE(result.valid);
  EXPECT_EQ(result.reason, QStringLiteral("disabled"));
  EXPECT_EQ(bodyOf(requestsTo(kInviteValidatePath).last())["code"], "OLD1");
  // An empty code is answered without asking.
  EXPECT_FALSE(runTask(session.validateInviteCode(QString())).valid);
  // Still the one request for OLD1; the empty code added none.
  EXPECT_EQ(requestsTo(kInviteValidatePath).size(), 1);
}

}  // namespace
}  // namespace orvane::test
