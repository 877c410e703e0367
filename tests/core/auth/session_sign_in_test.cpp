// Phone sign-in, device registration, consents, restore and sign-out of the session manager.
#include "core/src/api/api_error_codes.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

using SessionSignInTest = SessionFixture;

// These tests take the session manager through a whole session against a scripted service, a fake
// keychain and fake settings. Signing in runs in a fixed order: startLogin obtains a challenge,
// verifyLogin turns the code into tokens, the access token registers the device, and the device
// credential then reads the consents. Secrets go to the keychain, while ids and consent values go
// to the settings. Later tests restore a session from those stores, refuse its refresh, and sign
// out, checking each time what is kept and what is cleared.
const QString kConsentKey = settings_registry::clientContentCollectionConsent.name;
const QString kPolicyKey = settings_registry::clientContentPolicyVersion.name;

// Follows one sign-in from end to end, comparing the manager's state, both stores and the recorded
// requests after each stage.
TEST_F(SessionSignInTest, PhoneCodeSignInRegistersTheDeviceAndReadsTheConsents) {
  // Captures from the fine level on, because the last loop searches every captured line for
  // secrets.
  CapturedLog log(LogLevel::fine);
  // The blanks around the invite code are trimmed. It is sent only with the verification, where
  // "INV" is expected.
  runTask(manager->startLogin(QStringLiteral("+8613800000000"), QStringLiteral(" INV ")));
  const SessionState pending = manager->state();
  ASSERT_TRUE(pending.pendingChallenge());
  EXPECT_EQ(pending.pendingChallenge()->challenge.challengeId, QStringLiteral("ch-1"));
  // Exact equality works because the fake clock stands still between the answer and this line.
  EXPECT_EQ(pending.resendAllowedAt, clock.now() + std::chrono::seconds(60));
  const auto challengeBody = bodyOf(requestsTo(kChallengesPath).last());
  const QString instanceId =
      QString::fromStdString(challengeBody["client_instance_id"].get<std::string>());
  EXPECT_EQ(challengeBody["phone"], "+8613800000000");
  // The instance id sent with the challenge is also stored, and the verification below must send
  // the same one.
  EXPECT_EQ(settings.getString(settings_registry::clientInstanceId.name), instanceId);

  runTask(manager->verifyLogin(QStringLiteral("123456")));

  const SessionState state = manager->state();
  EXPECT_TRUE(state.isSignedIn());
  // The resend time belongs to the challenge and goes with it.
  EXPECT_FALSE(state.resendAllowedAt);
  EXPECT_EQ(state.user->userId, QStringLiteral("u-1"));
  ASSERT_TRUE(state.device);
  EXPECT_EQ(state.device->deviceId, QStringLiteral("d-1"));
  EXPECT_TRUE(state.consentLoaded);
  EXPECT_TRUE(state.diagnosticsConsentGranted);
  EXPECT_FALSE(state.contentCollectionConsentGranted);
  EXPECT_EQ(state.contentPolicyVersion, QStringLiteral("4"));
  // The consent and its policy version are copied to the settings, where a later manager finds
  // them before it has asked the service.
  EXPECT_EQ(settings.getBool(kConsentKey), false);
  EXPECT_EQ(settings.getString(kPolicyKey), QStringLiteral("4"));
  EXPECT_EQ(state.toString(),
            QStringLiteral("SessionState(AuthState.signedIn, user: u-1, consentLoaded: true, "
                           "diagnostics: true, collection: false@4)"));

  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-1"));
  EXPECT_EQ(store.values.value(keychain_items::kDeviceCredential), QStringLiteral("dev-1"));
  EXPECT_FALSE(settings.contains(QStringLiteral("lumeth.client.refresh-token")));

  // The whole body is compared, so an additional field would fail the test as well.
  const RecordedRequest verify = requestsTo(kVerifyPath).last();
  EXPECT_EQ(bodyOf(verify), nlohmann::json::parse(R"({"otp": "123456", "invite_code": "INV",
    "client_instance_id": ")" + instanceId.toStdString() +
                                                  "\"}"));
  // There is no token yet at this stage, so the request goes out without authorization.
  EXPECT_FALSE(verify.hasHeader("authorization"));
  const RecordedRequest registration = requestsTo(kDevicesPath).last();
  EXPECT_EQ(registration.header("authorization"), "Bearer acc-1");
  const auto registrationBody = bodyOf(registration);
  EXPECT_EQ(registrationBody["client_device_id"],
            settings.getString(settings_registry::clientDeviceId.name)->toStdString());
  EXPECT_EQ(registrationBody["display_name"], "Test Machine");
  EXPECT_EQ(registrationBody["platform"], "macos");  // the service's word for this host
  EXPECT_EQ(registrationBody["os_version"], "Debian GNU/Linux 12");
  EXPECT_EQ(registrationBody["app_version"], "unknown");
  // The consents are read with the device credential, not the access token, so the registration
  // has to come first.
  EXPECT_EQ(requestsTo(kConsentsPath).last().header("authorization"), "Bearer dev-1");

  // Listeners saw the pending challenge, then the signed-in user before the auth state.
  ASSERT_GE(published.size(), 3);
  // Listeners must cope with a state that already has a user but is not signed in yet.
  EXPECT_TRUE(std::any_of(published.cbegin(), published.cend(),
                          [](const SessionState& s) { return s.user && !s.isSignedIn(); }));

  // Signing out before the search puts the log lines of the sign-out under the same check.
  runTask(manager->signOut());
  for (const QString& line : log.lines()) {
    for (const char* secret : {"acc-1", "ref-1", "dev-1"})
      EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
  }
}

TEST_F(SessionSignInTest, AFailedVerificationKeepsTheChallengeAndShowsTheServiceMessage) {
  // Without a pending challenge the call fails inside the manager, before anything is sent.
  const auto noChallenge = failureOf<ApiException>(manager->verifyLogin(QStringLiteral("1")));
  ASSERT_TRUE(noChallenge);
  EXPECT_EQ(noChallenge->kind(), ApiErrorKind::notSignedIn);
  EXPECT_TRUE(service.requests().isEmpty());

  runTask(manager->startLogin(QStringLiteral("+86138"), QString()));
  service.respondJson("POST", kVerifyPath, 400, errorJson("invalid_otp"));
  const auto error = failureOf<ApiException>(manager->verifyLogin(QStringLiteral("000000")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), QStringLiteral("invalid_otp"));
  // The challenge survives the wrong code, so another code can be tried without requesting a new
  // one.
  EXPECT_TRUE(manager->state().pendingChallenge());
  EXPECT_EQ(manager->state().errorMessage, apiErrorMessageForCode(QStringLiteral("invalid_otp")));
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));

  // A refused challenge request keeps the previous state; a transport failure reads as network.
  service.respondJson("POST", kChallengesPath, 429, errorJson("too_many_attempts"));
  EXPECT_TRUE(failureOf<ApiException>(manager->resendLoginCode()));
  EXPECT_TRUE(manager->state().pendingChallenge());
  EXPECT_EQ(manager->state().errorMessage,
            apiErrorMessageForCode(QStringLiteral("too_many_attempts")));

  // Cancelling drops both the challenge and the message of the last failure.
  manager->cancelLogin();
  EXPECT_FALSE(manager->state().pendingChallenge());
  EXPECT_FALSE(manager->state().errorMessage);
}

TEST_F(SessionSignInTest, AChallengeWithoutResendDelayLeavesNoResendTime) {
  // A delay of 0 must give no resend time at all, not one equal to the present moment.
  service.respondJson("POST", kChallengesPath, 200,
                      R"({"challenge_id": "ch-1", "expires_in_ms": 1, "resend_after_ms": 0})");
  runTask(manager->startLogin(QStringLiteral("+1"), QString()));
  EXPECT_FALSE(manager->state().resendAllowedAt);
}

TEST_F(SessionSignInTest, RestoreFromTheSecureStore) {
  store.values.insert(keychain_items::kRefreshToken, QStringLiteral("ref-0"));
  store.values.insert(keychain_items::kDeviceCredential, QStringLiteral("dev-0"));
  runTask(manager->restoreIfPossible());

  EXPECT_TRUE(manager->isSignedIn());
  // The refresh uses up "ref-0" and returns "ref-2", which has to replace it in the keychain for
  // the next launch.
  EXPECT_EQ(bodyOf(requestsTo(kRefreshPath).last())["refresh_token"], "ref-0");
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-2"));
  EXPECT_EQ(requestCount("POST", kDevicesPath), 0);  // the stored credential is kept
  EXPECT_EQ(requestsTo(kConsentsPath).last().header("authorization"), "Bearer dev-0");
  EXPECT_TRUE(manager->state().consentLoaded);
  // The access token from the restore is still good, so the request count below stays at 1.
  EXPECT_EQ(runTask(manager->validAccessToken()), QStringLiteral("acc-2"));
  EXPECT_EQ(requestCount("POST", kRefreshPath), 1);
}

TEST_F(SessionSignInTest, RestoreStaysSignedOutWithoutAUsableToken) {
  // With an empty keychain there is nothing to refresh, and the service is not asked.
  runTask(manager->restoreIfPossible());
  EXPECT_TRUE(service.requests().isEmpty());

  store.values.insert(keychain_items::kRefreshToken, QStringLiteral("ref-0"));
  // The token is there but the next read fails. The manager stays signed out, logs one warning and
  // sends nothing.
  store.readOutcome.failNext(SecureStoreException(QStringLiteral("locked"), -25308));
  {
    CapturedLog log(LogLevel::warning);
    runTask(manager->restoreIfPossible());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_TRUE(log.records[0].message.startsWith(
        QStringLiteral("refresh token unreadable at launch, staying signed out: ")));
  }
  EXPECT_TRUE(service.requests().isEmpty());

  // A failure of the service keeps the stored token for the next launch.
  service.respondJson("POST", kRefreshPath, 503, errorJson("unavailable"));
  runTask(manager->restoreIfPossible());
  EXPECT_FALSE(manager->isSignedIn());
  // A 503 says nothing about the session, so it is not reported as expired.
  EXPECT_FALSE(manager->state().sessionExpired);
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-0"));

  // A refused one ends the session.
  service.respondJson("POST", kRefreshPath, 401, errorJson("session_revoked"));
  // The restore is called again directly. The attempt planned after the 503 depends on the
  // scheduler, which this test does not advance.
  runTask(manager->restoreIfPossible());
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_TRUE(manager->state().sessionExpired);
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));
}

TEST_F(SessionSignInTest, ARefreshRefusedWithAnotherForbiddenCodeClearsNothing) {
  signIn();
  // The status alone does not decide: both answers in this test are 403, and only the code
  // "user_suspended" ends the session.
  service.respondJson("POST", kRefreshPath, 403, errorJson("reauthentication_required"));
  EXPECT_TRUE(failureOf<ApiException>(manager->refreshSession()));
  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_TRUE(store.values.contains(keychain_items::kRefreshToken));

  service.respondJson("POST", kRefreshPath, 403, errorJson("user_suspended"));
  EXPECT_TRUE(failureOf<ApiException>(manager->refreshSession()));
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_TRUE(manager->state().sessionExpired);
}

TEST_F(SessionSignInTest, SignOutClearsTheSecretsAndTheConsentButKeepsTheDeviceId) {
  signIn();
  // Fetches the content key so that the keychain holds all three secrets before the sign-out.
  runTask(manager->contentEncryptionKey());
  ASSERT_TRUE(store.values.contains(keychain_items::kContentDek));
  const auto deviceId = settings.getString(settings_registry::clientDeviceId.name);

  runTask(manager->signOut());

  EXPECT_EQ(bodyOf(requestsTo(kLogoutPath).last())["refresh_token"], "ref-1");
  EXPECT_TRUE(store.values.isEmpty());
  EXPECT_EQ(store.removals.first(), keychain_items::kContentDek);  // the key goes first
  const SessionState state = manager->state();
  EXPECT_FALSE(state.isSignedIn());
  EXPECT_FALSE(state.user);
  EXPECT_FALSE(state.device);
  EXPECT_FALSE(state.consentLoaded);
  EXPECT_FALSE(state.diagnosticsConsentGranted);
  // Without stored values the state falls back to its defaults, granted and version "1", although
  // the sign-in had read false and "4".
  EXPECT_TRUE(state.contentCollectionConsentGranted);
  EXPECT_EQ(state.contentPolicyVersion, QStringLiteral("1"));
  EXPECT_FALSE(state.logoutUnconfirmed);
  EXPECT_FALSE(state.sessionExpired);
  EXPECT_FALSE(settings.contains(kConsentKey));
  EXPECT_FALSE(settings.contains(kPolicyKey));
  // The device id is no secret of the session, so the next sign-in can register under the same
  // one.
  EXPECT_EQ(settings.getString(settings_registry::clientDeviceId.name), deviceId);
  // The last state given to listeners must equal the one the manager reports, with no change left
  // unpublished.
  EXPECT_EQ(published.last(), state);

  // Nothing stored: nothing sent, and the sign-out counts as confirmed.
  const auto before = service.requests().size();
  runTask(manager->signOut());
  EXPECT_EQ(service.requests().size(), before);
  EXPECT_FALSE(manager->state().logoutUnconfirmed);

  // An unreadable keychain leaves the remote state unknown.
  store.readOutcome.failNext(SecureStoreException(QStringLiteral("locked"), -128));
  // The refresh token cannot be read, so no logout can be sent for a session that may still exist.
  runTask(manager->signOut());
  EXPECT_TRUE(manager->state().logoutUnconfirmed);
}

TEST_F(SessionSignInTest, AFailedLogoutStillClearsTheLocalSession) {
  signIn();
  service.respondJson("POST", kLogoutPath, 500, errorJson("internal_error"));
  // Only the next removal fails. The sign-out must carry on with the others, as the refresh token
  // has to be gone at the end.
  store.removeOutcome.failNext(SecureStoreException(QStringLiteral("busy")));
  CapturedLog log(LogLevel::warning);
  runTask(manager->signOut());
  EXPECT_TRUE(manager->state().logoutUnconfirmed);
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));
  EXPECT_EQ(log.records.size(), 2u);  // the logout and the one failed delete
}

TEST_F(SessionSignInTest, ConsentDefaultsAndUpdates) {
  EXPECT_TRUE(manager->state().contentCollectionConsentGranted);  // nothing stored: granted
  EXPECT_EQ(manager->state().contentPolicyVersion, QStringLiteral("1"));

  settings.setBool(kConsentKey, false);
  // An empty policy version is treated like a missing one and reads as "1".
  settings.setString(kPolicyKey, QStringLiteral(""));
  // A second manager over the same fakes is needed, because the first had already taken its
  // consent values before these were stored.
  SessionManager stored(client, clock, scheduler, store, settings, system);
  EXPECT_FALSE(stored.state().contentCollectionConsentGranted);
  EXPECT_EQ(stored.state().contentPolicyVersion, QStringLiteral("1"));
  settings.setBool(kConsentKey, std::nullopt);
  settings.setString(kPolicyKey, std::nullopt);

  signIn();
  // The answer leaves out the content collection scope.
  service.respondJson("GET", kConsentsPath, 200,
                      R"({"items": [{"scope": "diagnostics_metrics", "granted": false}]})");
  // Removes the value stored by signIn. If the refresh wrote one for the missing scope, it would
  // show up below.
  settings.setBool(kConsentKey, std::nullopt);
  runTask(manager->refreshConsent());
  EXPECT_TRUE(manager->state().consentLoaded);
  EXPECT_FALSE(manager->state().diagnosticsConsentGranted);
  EXPECT_FALSE(settings.contains(kConsentKey));  // no such scope: left as it was

  service.respondJson("PUT", QStringLiteral("/api/client/v1/consents/content-collection"), 200,
                      R"({"scope": "content_collection", "granted": true,
                          "policy_version": "5"})");
  runTask(manager->setContentCollectionConsent(true));
  // The request names version "4", known since signIn, because the refresh without that scope left
  // it unchanged. The answer's "5" then replaces it in the settings.
  EXPECT_EQ(bodyOf(service.requests().last()),
            nlohmann::json::parse(R"({"granted": true, "policy_version": "4"})"));
  EXPECT_TRUE(manager->state().contentCollectionConsentGranted);
  EXPECT_EQ(settings.getString(kPolicyKey), QStringLiteral("5"));
}

TEST_F(SessionSignInTest, DiagnosticEventsWaitForTheConsent) {
  service.respond("POST", QStringLiteral("/api/client/v1/diagnostic-events"), 202);
  // Before sign-in the diagnostics consent is not granted, so the event is dropped without a
  // request and without an error.
  runTask(manager->submitDiagnostic(QStringLiteral("provider_latency"), 120, {}, std::nullopt));
  EXPECT_TRUE(service.requests().isEmpty());

  signIn();
  runTask(manager->submitDiagnostic(QStringLiteral("provider_latency"), 120,
                                    {{QStringLiteral("chars"), 5.0}}, QStringLiteral("E1")));
  const RecordedRequest event = service.requests().last();
  EXPECT_EQ(event.path, QStringLiteral("/api/client/v1/diagnostic-events"));
  // Events are sent with the device credential, like the consent requests.
  EXPECT_EQ(event.header("authorization"), "Bearer dev-1");
  EXPECT_EQ(bodyOf(event)["event_type"], "provider_latency");

  // A refused event is dropped: the call still ends normally.
  service.respondJson("POST", QStringLiteral("/api/client/v1/diagnostic-events"), 500,
                      errorJson("internal_error"));
  EXPECT_NO_THROW(
      runTask(manager->submitDiagnostic(QStringLiteral("x"), std::nullopt, {}, std::nullopt)));
  EXPECT_EQ(bodyOf(service.requests().last())["event_type"], "x");
  // One accepted and one refused event make two, so the refused one was not sent again.
  EXPECT_EQ(requestCount("POST", QStringLiteral("/api/client/v1/diagnostic-events")), 2);
}

}  // namespace
}  // namespace orvane::test
