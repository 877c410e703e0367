// The session manager against a slow keychain and its own end: secrets written across a
// sign-out, a check of an unauthorised answer that fails, the device name of a nameless host,
// and a manager destroyed with a request in flight.
#include "tests/core/auth/session_fixture.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

using SessionSecretWriteTest = SessionFixture;

// These tests hold back or break one step of the session manager and let something else happen
// meanwhile. The first runs a table of secrets: a write to the keychain is held, the sign-out
// completes, and only then does the write go through. It must leave neither a stored secret nor a
// signed-in state behind. The others make a check fail midway, leave the host without a name,
// refuse the registration during sign-in, and destroy the manager before its request is answered.
TEST_F(SessionSecretWriteTest, ASecretWrittenAcrossASignOutIsRemovedAndChangesNothing) {
  struct Case {
    const char* name;
    QString key;
    std::function<void(FakeSecureStore&)> prepare;
    std::function<QCoro::Task<void>(SessionManager&)> start;
  };
  // Takes the task by value, so that it lives in the coroutine's frame until it has finished.
  // Whether the call itself fails after the sign-out does not matter here, so its exception is
  // dropped.
  const auto ignoreFailure = [](auto task) -> QCoro::Task<void> {
    try {
      co_await task;
    } catch (const std::exception&) {
    }
  };
  // Each row must lead to a write of its key. The device credential is removed first, because
  // validDeviceCredential would otherwise return the stored one without writing.
  const QList<Case> cases{
      {"refresh token", keychain_items::kRefreshToken, [](FakeSecureStore&) {},
       [&](SessionManager& m) { return ignoreFailure(m.refreshSession()); }},
      {"device credential", keychain_items::kDeviceCredential,
       [](FakeSecureStore& keychain) { keychain.values.remove(keychain_items::kDeviceCredential); },
       [&](SessionManager& m) { return ignoreFailure(m.validDeviceCredential()); }},
      {"content key", keychain_items::kContentDek, [](FakeSecureStore&) {},
       [&](SessionManager& m) { return ignoreFailure(m.contentEncryptionKey()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signIn();
    c.prepare(store);
    store.writeOutcome.hold();
    // Counted after signIn, whose own writes could otherwise satisfy the wait below.
    const qsizetype writesBefore = store.writes.size();
    auto pending = c.start(*manager);
    waitFor(
        [&] { return store.writes.size() > writesBefore && store.writes.last().first == c.key; });
    // The sign-out does not wait for the held write. Its own removals are therefore over before
    // the write ends, and the late secret needs a removal of its own.
    runTask(manager->signOut());
    store.writeOutcome.release();
    runTask(std::move(pending));

    EXPECT_FALSE(store.values.contains(c.key));
    const SessionState state = manager->state();
    EXPECT_FALSE(state.isSignedIn());
    EXPECT_FALSE(state.user.has_value());
    EXPECT_FALSE(state.device.has_value());
    const auto token = failureOf<ApiException>(manager->validAccessToken());
    // Each row goes on to the next: no assertion here ends the table early.
    EXPECT_TRUE(token && token->kind() == ApiErrorKind::notSignedIn)
        << "no access token survives the sign-out";
  }
}

TEST_F(SessionSecretWriteTest, ACheckThatFailsDoesNotBlockTheNextOne) {
  signIn();
  const qsizetype deviceReads = store.reads.count(keychain_items::kDeviceCredential);
  // A plain runtime_error is thrown, not the store's own exception type, so the check must also
  // end properly on a failure it does not expect.
  store.onRead = [](const QString& key) {
    if (key == keychain_items::kDeviceCredential)
      throw std::runtime_error("the keychain service went away");
  };
  manager->handleUnauthorized(ApiAuth::device(QStringLiteral("dev-1")));
  // The read is counted even though the hook throws, which shows that the check got as far as the
  // keychain.
  waitFor([&] { return store.reads.count(keychain_items::kDeviceCredential) > deviceReads; });
  EXPECT_TRUE(manager->isSignedIn());

  store.onRead = {};
  // Past the 30 s window, so only a check still marked as running could suppress this report.
  clock.advance(std::chrono::seconds(31));
  manager->handleUnauthorized(ApiAuth::device(QStringLiteral("dev-1")));
  waitFor([&] { return !manager->isSignedIn(); });  // the stored credential was refused
  // One refresh for each of the two checks.
  EXPECT_EQ(requestCount("POST", kRefreshPath), 2);
  EXPECT_TRUE(manager->state().sessionExpired);
}

TEST_F(SessionSecretWriteTest, ANamelessHostRegistersUnderItsPlatformsName) {
  const std::pair<HostPlatform, const char*> cases[] = {
      {HostPlatform::linux, "Linux PC"},  {HostPlatform::windows, "Windows PC"},
      {HostPlatform::macos, "Mac"},       {HostPlatform::ios, "iPhone"},
      {HostPlatform::android, "Android"}, {HostPlatform::other, "Mac"},
  };
  // A name made of blanks counts as no name.
  system.displayNameValue = QStringLiteral("  ");
  for (const auto& [platform, name] : cases) {
    SCOPED_TRACE(name);
    system.platformValue = platform;
    EXPECT_EQ(manager->deviceRegistration().displayName, QString::fromLatin1(name));
  }
  system.platformValue = HostPlatform::linux;
  signIn();
  EXPECT_EQ(bodyOf(requestsTo(kDevicesPath).last())["display_name"], "Linux PC");
}

TEST_F(SessionSecretWriteTest, ARefusedRegistrationKeepsTheSignInAndSaysSo) {
  // Set before signIn, so that the registration within the login is the one refused.
  service.respondJson("POST", kDevicesPath, 403, errorJson("device_limit_reached"));
  signIn();
  SessionState state = manager->state();
  EXPECT_TRUE(state.isSignedIn());
  EXPECT_FALSE(state.device.has_value());
  // A code this version has no sentence for reads as the device's own refusal; the service's
  // words ("refused" in errorJson) stay in the log.
  EXPECT_EQ(state.deviceRegistrationError,
            LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused")));

  service.respondJson("POST", kDevicesPath, 201, registeredJson("dev-2"));
  runTask(manager->retryDeviceRegistration());
  // The retry has stored the new credential, and the earlier error is cleared with it.
  EXPECT_EQ(runTask(manager->validDeviceCredential()), QStringLiteral("dev-2"));
  state = manager->state();
  EXPECT_FALSE(state.deviceRegistrationError.has_value());
  EXPECT_TRUE(state.device.has_value());
}

TEST_F(SessionSecretWriteTest, AManagerDestroyedWithARequestInFlightIsLeftAlone) {
  signIn();
  service.hold("PATCH", QStringLiteral("/api/client/v1/me"));
  auto pending = awaitFailure<ApiException>(manager->updateDisplayName(QStringLiteral("Ada")));
  auto held = runTask(service.takeHeld());
  // The manager goes while its coroutine still waits for the answer. From here on that coroutine
  // must not touch the manager.
  manager->dispose();
  manager.reset();
  held->respondJson(200, R"({"user_id": "u-1", "phone": "+8613800000000", "state": "active",
                             "display_name": "Ada"})");
  const std::optional<ApiException> error = runTask(std::move(pending));
  ASSERT_TRUE(error);
  // The caller gets a cancelled transport error, although the service answers with 200 afterwards.
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_TRUE(error->cancelled());
}

}  // namespace
}  // namespace orvane::test
