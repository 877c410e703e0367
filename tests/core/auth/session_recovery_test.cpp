// Unauthorised answers, registration conflicts and the shared content-key fetch.
#include "tests/core/auth/session_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

using SessionRecoveryTest = SessionFixture;

// These tests provoke refusals through a scripted service and check how the session manager
// recovers from them. A refused call, or a direct handleUnauthorized, reports the credential it
// used. The manager then checks the session on its own by refreshing it, so the tests wait for the
// refresh request to arrive instead of for a return value. Time moves only through the fake clock,
// which decides whether a report falls within 30 seconds of the last check. The later tests follow
// the content key from keychain to service and back, including across a sign-out.
TEST_F(SessionRecoveryTest, TwoUnauthorisedAnswersWithin30SecondsStartOneCheck) {
  signIn();
  // The refresh hands out the same access token, so later reports are not stale.
  service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-1", "ref-2"));
  service.respondJson("GET", kAvatarPath, 401, errorJson("unauthorized"));

  EXPECT_TRUE(failureOf<ApiException>(manager->fetchAvatar()));
  // The check runs on after fetchAvatar has already failed, so its refresh has to be seen before
  // the clock moves.
  waitFor([&] { return requestCount("POST", kRefreshPath) == 1; });
  clock.advance(std::chrono::seconds(29));
  EXPECT_TRUE(failureOf<ApiException>(manager->fetchAvatar()));
  clock.advance(std::chrono::seconds(2));
  // At 31 s the window is over. Only the token, which is not the current "acc-1", keeps this
  // report from starting a check.
  manager->handleUnauthorized(ApiAuth::access(QStringLiteral("stale-token")));
  runTask(manager->refreshSession());                // lets a wrongly started check show up
  EXPECT_EQ(requestCount("POST", kRefreshPath), 2);  // one check, one direct refresh
  EXPECT_TRUE(manager->isSignedIn());

  // 30 s after the check started, a new report starts a new one.
  EXPECT_TRUE(failureOf<ApiException>(manager->fetchAvatar()));
  // The check began at 0 s and it is now 31 s. Had the report at 29 s restarted the window, this
  // one would be suppressed and the count would stay at 2.
  waitFor([&] { return requestCount("POST", kRefreshPath) == 3; });
}

TEST_F(SessionRecoveryTest, AReportWhileACheckRunsStartsNone) {
  signIn();
  // Without an answer to its refresh, the check stays in flight for as long as the test needs.
  service.hold("POST", kRefreshPath);
  manager->handleUnauthorized(ApiAuth::access(QStringLiteral("acc-1")));
  auto held = runTask(service.takeHeld());
  service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-1", "ref-2"));
  // This is past the 30 s window, so only the check still running can suppress the next report.
  clock.advance(std::chrono::seconds(31));
  // A check for this (stored) device credential would end the session.
  manager->handleUnauthorized(ApiAuth::device(QStringLiteral("dev-1")));
  held->respondJson(200, sessionJson("acc-1", "ref-2"));
  runTask(manager->refreshSession());
  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_FALSE(manager->state().sessionExpired);
}

TEST_F(SessionRecoveryTest, ADeviceRefusalWithTheStoredCredentialExpiresTheSession) {
  signIn();
  service.respondJson("GET", kConsentsPath, 401, errorJson("credential_revoked"));
  EXPECT_TRUE(failureOf<ApiException>(manager->refreshConsent()));
  // The check first refreshes, then finds that the refused credential is the stored one, and only
  // then ends the session. All of that happens after refreshConsent has failed.
  waitFor([&] { return !manager->isSignedIn(); });

  const SessionState state = manager->state();
  EXPECT_TRUE(state.sessionExpired);
  EXPECT_FALSE(state.logoutUnconfirmed);
  EXPECT_EQ(requestCount("POST", kRefreshPath), 1);  // the refresh itself succeeded
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));
  EXPECT_FALSE(store.values.contains(keychain_items::kDeviceCredential));
  // The session is ended locally, without a logout request, and still does not count as an
  // unconfirmed logout.
  EXPECT_EQ(requestCount("POST", kLogoutPath), 0);
}

TEST_F(SessionRecoveryTest, ADeviceRefusalOfAReplacedCredentialKeepsTheSession) {
  signIn();
  // "dev-old" is not the stored "dev-1", so the refusal says nothing about the credential in use.
  manager->handleUnauthorized(ApiAuth::device(QStringLiteral("dev-old")));
  waitFor([&] { return requestCount("POST", kRefreshPath) == 1; });
  runTask(manager->refreshSession());  // runs after the check's own refresh and reads
  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_FALSE(manager->state().sessionExpired);
}

TEST_F(SessionRecoveryTest, ARegistrationConflictGetsANewDeviceIdAndOneRetry) {
  signIn();
  const QString firstId = *settings.getString(settings_registry::clientDeviceId.name);
  int answered = 0;
  service.route("POST", kDevicesPath, [&](const std::shared_ptr<ServiceExchange>& exchange) {
    if (answered++ == 0)
      exchange->respondJson(409, errorJson("device_inactive"));
    else
      exchange->respondJson(201, registeredJson("dev-2"));
  });
  // The login has already stored "dev-1", yet this call posts a registration again, which is what
  // meets the 409.
  runTask(manager->registerDeviceIfNeeded());

  const auto posts = requestsTo(kDevicesPath);
  ASSERT_EQ(posts.size(), 3);  // the login's own, the refused one, the retry
  const QString newId = *settings.getString(settings_registry::clientDeviceId.name);
  EXPECT_NE(newId, firstId);
  // The refused post still carries the old id. The new one is made only after the conflict, and
  // settings, request and identity must then agree on it.
  EXPECT_EQ(bodyOf(posts[1])["client_device_id"], firstId.toStdString());
  EXPECT_EQ(bodyOf(posts[2])["client_device_id"], newId.toStdString());
  EXPECT_EQ(store.values.value(keychain_items::kDeviceCredential), QStringLiteral("dev-2"));
  EXPECT_EQ(manager->identity().deviceId(), newId);

  // A second conflict reaches the caller; other refusals are not retried.
  service.respondJson("POST", kDevicesPath, 409, errorJson("device_owned_by_other_user"));
  const auto twice = failureOf<ApiException>(manager->registerDeviceIfNeeded());
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->code(), QStringLiteral("device_owned_by_other_user"));
  // Three posts so far, plus the refused one and its single retry, make five.
  EXPECT_EQ(requestsTo(kDevicesPath).size(), 5);
  service.respondJson("POST", kDevicesPath, 409, errorJson("other_conflict"));
  EXPECT_TRUE(failureOf<ApiException>(manager->registerDeviceIfNeeded()));
  // This 409 has a code that does not call for a new device id, so one post is added and no retry.
  EXPECT_EQ(requestsTo(kDevicesPath).size(), 6);
}

TEST_F(SessionRecoveryTest, ConcurrentContentKeyRequestsShareOneReadAndOneFetch) {
  signIn();
  store.readOutcome.hold();  // both callers arrive before the keychain answers
  auto first = manager->contentEncryptionKey();
  auto second = manager->contentEncryptionKey();
  store.readOutcome.release();
  const ContentDek a = runTask(std::move(first));
  const ContentDek b = runTask(std::move(second));

  EXPECT_EQ(a, (ContentDek{3, kKeyBytes}));
  EXPECT_EQ(b, a);
  // The second caller joins the read and the fetch of the first. Two separate reads would count 2
  // here even if both returned the same key.
  EXPECT_EQ(store.reads.count(keychain_items::kContentDek), 1);
  EXPECT_EQ(keyFetches(), 1);
  EXPECT_EQ(requestsTo(kKeyPath).last().header("authorization"), "Bearer dev-1");
  // The stored form is the version, a colon and the key in base64.
  EXPECT_EQ(store.values.value(keychain_items::kContentDek),
            QStringLiteral("3:") + QString::fromLatin1(kKeyBytes.toBase64()));

  // Cached from now on; the prerequisites carry both secrets.
  const UploadPrerequisites prerequisites = runTask(manager->uploadPrerequisites());
  EXPECT_EQ(prerequisites, (UploadPrerequisites{QStringLiteral("dev-1"), a}));
  EXPECT_EQ(store.reads.count(keychain_items::kContentDek), 1);
  EXPECT_EQ(keyFetches(), 1);
}

TEST_F(SessionRecoveryTest, AStoredKeyIsUsedAndABrokenOneReplaced) {
  signIn();
  const ContentDek stored{7, QByteArray(32, 'k')};
  store.values.insert(keychain_items::kContentDek, stored.encode());
  EXPECT_EQ(runTask(manager->contentEncryptionKey()), stored);
  EXPECT_EQ(keyFetches(), 0);

  // The sign-out drops the key held in memory. Without it the next call would return version 7 and
  // never look at the broken entry.
  runTask(manager->signOut());
  signIn();
  // The key is 31 bytes long instead of 32, so the entry is treated as unusable and version 3 is
  // fetched from the service.
  store.values.insert(keychain_items::kContentDek,
                      QStringLiteral("7:") + QString::fromLatin1(QByteArray(31, 'k').toBase64()));
  EXPECT_EQ(runTask(manager->contentEncryptionKey()).version, 3);
  EXPECT_EQ(keyFetches(), 1);
}

TEST_F(SessionRecoveryTest, AKeyFetchedAcrossASignOutIsUsedOnceAndNeverKept) {
  signIn();
  service.hold("GET", kKeyPath);
  auto pending = manager->contentEncryptionKey();
  auto held = runTask(service.takeHeld());
  // The sign-out completes while the key request is still unanswered, so the answer belongs to a
  // session that is gone.
  runTask(manager->signOut());
  held->respondJson(200, QByteArray(R"({"dek_version": 3, "algorithm": "aes-256-gcm-chunked-v1",
                                        "key": ")") +
                             kKeyBytes.toBase64() + "\"}");
  EXPECT_EQ(runTask(std::move(pending)).version, 3);
  EXPECT_FALSE(store.values.contains(keychain_items::kContentDek));
  // The key being absent would also fit a write that was removed again. The record of writes shows
  // that it was not written at all.
  EXPECT_EQ(store.writes.count({keychain_items::kContentDek,
                                QStringLiteral("3:") + QString::fromLatin1(kKeyBytes.toBase64())}),
            0);
}

TEST_F(SessionRecoveryTest, AKeyThatCannotBeStoredIsStillUsed) {
  signIn();
  // Set after signIn, so that the failure hits the write of the key and not one of the sign-in's
  // own secrets.
  store.writeOutcome.failNext(SecureStoreException(QStringLiteral("denied"), -25293));
  CapturedLog log(LogLevel::warning);
  EXPECT_EQ(runTask(manager->contentEncryptionKey()).version, 3);
  EXPECT_EQ(runTask(manager->contentEncryptionKey()).version, 3);
  // The second call is served from memory, since the keychain never took the key.
  EXPECT_EQ(keyFetches(), 1);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_FALSE(log.lines().first().contains(QString::fromLatin1(kKeyBytes.toBase64())));
}

TEST_F(SessionRecoveryTest, ConsentRefreshWithoutAnyCredentialEndsQuietly) {
  CapturedLog log(LogLevel::fine);
  // Nobody has signed in, so there is no device credential. The task must end without throwing and
  // leave the consents unloaded.
  runTask(manager->refreshConsent());
  EXPECT_FALSE(manager->state().consentLoaded);
  EXPECT_TRUE(std::any_of(log.records.cbegin(), log.records.cend(), [](const LogRecord& r) {
    return r.message.startsWith(QStringLiteral("consent refresh skipped, no device credential: "));
  }));
}

}  // namespace
}  // namespace orvane::test
