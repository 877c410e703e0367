// The device registration of a Linux host against a service that holds to the documented
// registration record, and what happens when the service refuses it: the reason stays in the
// state, calls that need the device fail at once, and the registration is tried again on a
// back-off or on request, never before every call.
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/failure_message.h"
#include "core/src/auth/service_device_platform.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

class DeviceRegistrationTest : public SessionFixture {
 protected:
  // Lets the time run on by `by`, which ends a back-off, and waits until the service has seen
  // `posts` registrations and the session published the outcome of the last one.
  void advanceToRetry(Millis by, int posts) {
    const qsizetype before = published.size();
    scheduler.advance(by);
    waitFor(
        [&] { return requestCount("POST", kDevicesPath) == posts && published.size() > before; });
  }
};

TEST(ServiceDevicePlatformTest, HostsOutsideTheServicesFourRegisterAsMacos) {
  const std::pair<HostPlatform, const char*> cases[] = {
      {HostPlatform::macos, "macos"}, {HostPlatform::windows, "windows"},
      {HostPlatform::ios, "ios"},     {HostPlatform::android, "android"},
      {HostPlatform::linux, "macos"}, {HostPlatform::other, "macos"},
  };
  for (const auto& [platform, word] : cases)
    EXPECT_EQ(serviceDevicePlatform(platform), QString::fromLatin1(word)) << word;
}

TEST_F(DeviceRegistrationTest, ALinuxHostIsRegisteredAndTellsItsRealSystemAndName) {
  system.displayNameValue = QStringLiteral("ada-laptop");
  system.osVersionValue = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  signIn();

  const SessionState state = manager->state();
  ASSERT_TRUE(state.device.has_value());
  EXPECT_FALSE(state.deviceRegistrationError.has_value());
  const auto body = bodyOf(requestsTo(kDevicesPath).last());
  EXPECT_EQ(body["platform"], "macos");
  EXPECT_EQ(body["os_version"], "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(body["display_name"], "ada-laptop");
  EXPECT_EQ(store.values.value(keychain_items::kDeviceCredential), QStringLiteral("dev-1"));
}

// The strict service refuses every registration of this installation; the calls that need
// the device then fail at once with the device's own sentence, and the service sees a new
// registration only when the back-off ends or the user asks.
TEST_F(DeviceRegistrationTest, ARefusalIsShownAndRetriedOnABackOffNotBeforeEveryCall) {
  service.respondJson("POST", kDevicesPath, 400,
                      R"({"error": {"code": "invalid_field",
                          "message": "platform must be one of macos, windows, ios, android"},
                          "request_id": "req-1"})");
  signIn();
  ASSERT_EQ(requestCount("POST", kDevicesPath), 1);
  SessionState state = manager->state();
  EXPECT_TRUE(state.isSignedIn());
  EXPECT_EQ(state.deviceRegistrationError,
            LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused")));

  for (int call = 0; call < 20; ++call) {
    const auto failure = failureOf<ApiLocalizedException>(manager->validDeviceCredential());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorMessage().key, QStringLiteral("failureDeviceNotRegistered"));
  }
  EXPECT_EQ(requestCount("POST", kDevicesPath), 1) << "no registration before every call";

  // The back-off: 30 s, then twice as long.
  advanceToRetry(SessionManager::kFirstDeviceRetry, 2);
  scheduler.advance(SessionManager::kFirstDeviceRetry);
  EXPECT_EQ(requestCount("POST", kDevicesPath), 2);
  advanceToRetry(SessionManager::kFirstDeviceRetry, 3);

  // An explicit retry goes at once; the service now accepts, and everything is cleared.
  answerDeviceRegistration(service, QStringLiteral("dev-2"));
  runTask(manager->retryDeviceRegistration());
  EXPECT_EQ(requestCount("POST", kDevicesPath), 4);
  state = manager->state();
  EXPECT_FALSE(state.deviceRegistrationError.has_value());
  EXPECT_TRUE(state.device.has_value());
  EXPECT_EQ(runTask(manager->validDeviceCredential()), QStringLiteral("dev-2"));
  scheduler.advance(SessionManager::kLongestDeviceRetry);
  EXPECT_EQ(requestCount("POST", kDevicesPath), 4) << "no retry left armed";
}

// The screens say why in the interface's language; the service's own words, English whatever
// the language, go to the log.
TEST_F(DeviceRegistrationTest, ARefusalIsToldInOurWordsAndTheServicesWordsAreLogged) {
  struct Case {
    int status;
    const char* code;
    const char* key;
  };
  const Case cases[] = {
      {400, "invalid_field", "failureDeviceRegistrationRefused"},
      {400, "unknown_field", "failureDeviceRegistrationRefused"},
      {422, "platform_unsupported", "failureDeviceRegistrationRefused"},
      {429, "rate_limited", "errorRateLimited"},
      {403, "account_locked", "errorAccountUnavailable"},
      {500, "internal_error", "errorInternal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const QString words = QStringLiteral("platform must be one of macos, windows (%1)")
                              .arg(QString::fromLatin1(c.code));
    service.respondJson("POST", kDevicesPath, c.status,
                        QStringLiteral(R"({"error": {"code": "%1", "message": "%2"},
                                          "request_id": "req-7"})")
                            .arg(QString::fromLatin1(c.code), words)
                            .toUtf8());
    CapturedLog log;
    if (manager->isSignedIn())
      runTask(manager->retryDeviceRegistration());
    else
      signIn();
    const std::optional<LocalizedMessage> shown = manager->state().deviceRegistrationError;
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, LocalizedMessage::keyed(QString::fromLatin1(c.key)));
    EXPECT_TRUE(log.lines().join(u'\n').contains(words)) << log.lines().join(u'\n').toStdString();
  }
}

TEST_F(DeviceRegistrationTest, TheBackOffDoublesUpToItsLongestWait) {
  service.respondJson("POST", kDevicesPath, 400, errorJson("invalid_field"));
  signIn();
  int posts = requestCount("POST", kDevicesPath);
  Millis wait = SessionManager::kFirstDeviceRetry;
  for (int attempt = 0; attempt < 9; ++attempt) {
    scheduler.advance(wait - Millis(1));
    EXPECT_EQ(requestCount("POST", kDevicesPath), posts) << "attempt " << attempt;
    advanceToRetry(Millis(1), ++posts);
    wait = std::min(wait * 2, SessionManager::kLongestDeviceRetry);
  }
  EXPECT_EQ(wait, SessionManager::kLongestDeviceRetry);
}

// An unreachable service refused nothing: the next call tries again, and says it is offline.
TEST_F(DeviceRegistrationTest, AnUnreachableServiceHoldsNoCallBack) {
  signIn();
  store.values.remove(keychain_items::kDeviceCredential);
  service.route("POST", kDevicesPath,
                [](const std::shared_ptr<ServiceExchange>& exchange) { exchange->drop(); });
  const int before = requestCount("POST", kDevicesPath);
  for (int call = 0; call < 2; ++call) {
    const auto failure = failureOf<ApiException>(manager->validDeviceCredential());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ApiErrorKind::transport);
  }
  EXPECT_EQ(requestCount("POST", kDevicesPath), before + 2);
  EXPECT_EQ(manager->state().deviceRegistrationError,
            LocalizedMessage::keyed(QStringLiteral("errorNetwork")));
}

// Registered, but the keyring could not keep the credential: the same back-off applies, and
// the state names the keyring's trouble.
TEST_F(DeviceRegistrationTest, ACredentialTheKeyringCannotKeepIsRetriedOnTheBackOff) {
  signIn();
  store.values.remove(keychain_items::kDeviceCredential);
  store.writeOutcome.failAlways(
      SecureStoreException(QStringLiteral("locked"), 4, SecureStoreFailure::locked));
  const int before = requestCount("POST", kDevicesPath);
  EXPECT_TRUE(failureOf<SecureStoreException>(manager->validDeviceCredential()));
  EXPECT_EQ(manager->state().deviceRegistrationError,
            LocalizedMessage::keyed(QStringLiteral("failureKeyringLocked")));
  EXPECT_TRUE(failureOf<ApiLocalizedException>(manager->validDeviceCredential()));
  EXPECT_EQ(requestCount("POST", kDevicesPath), before + 1);

  store.writeOutcome.clearFailures();
  scheduler.advance(SessionManager::kFirstDeviceRetry);
  waitFor([&] { return !manager->state().deviceRegistrationError.has_value(); });
  EXPECT_TRUE(store.values.contains(keychain_items::kDeviceCredential));
  EXPECT_FALSE(manager->state().deviceRegistrationError.has_value());
}

TEST_F(DeviceRegistrationTest, ASignOutEndsTheBackOff) {
  service.respondJson("POST", kDevicesPath, 400, errorJson("invalid_field"));
  signIn();
  runTask(manager->signOut());
  EXPECT_FALSE(manager->state().deviceRegistrationError.has_value());
  const int posts = requestCount("POST", kDevicesPath);
  scheduler.advance(SessionManager::kLongestDeviceRetry);
  EXPECT_EQ(requestCount("POST", kDevicesPath), posts);
}

}  // namespace
}  // namespace orvane::test
