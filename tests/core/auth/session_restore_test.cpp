// Restoring the stored session at start when the service cannot be reached yet, as when the
// program starts before the network is up.
#include "core/src/api/capabilities_response.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_network_notices.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

const QString kCapabilitiesPath = QStringLiteral("/api/client/v1/capabilities");

class SessionRestoreTest : public SessionFixture {
 protected:
  SessionRestoreTest() {
    store.values.insert(keychain_items::kRefreshToken, QStringLiteral("ref-0"));
    store.values.insert(keychain_items::kDeviceCredential, QStringLiteral("dev-0"));
    manager->followNetwork(network);
  }
  // The manager stops listening before the notices go.
  ~SessionRestoreTest() override { manager->dispose(); }

  // Attempts to refresh begun so far: each reads the stored refresh token first, at once.
  qsizetype refreshAttempts() const {
    return store.reads.count(QString(keychain_items::kRefreshToken));
  }
  // Waits until `count` failed attempts have planned the next one.
  void waitForPlannedRetries(qsizetype count) {
    waitFor([&] {
      return captured.lines().filter(QStringLiteral("session restore tried again in")).size() ==
             count;
    });
  }

  void expectStoredSessionKept() {
    EXPECT_FALSE(manager->isSignedIn());
    EXPECT_FALSE(manager->state().sessionExpired);
    EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-0"));
    EXPECT_EQ(store.values.value(keychain_items::kDeviceCredential), QStringLiteral("dev-0"));
    EXPECT_TRUE(store.removals.isEmpty());
  }

  CapturedLog captured{LogLevel::info};
  FakeNetworkNotices network;
};

TEST_F(SessionRestoreTest, AServiceDownAtStartIsTriedAgainAndTheStoredSessionSignsIn) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  expectStoredSessionKept();

  ASSERT_TRUE(service.listenAgain());
  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kFirstRestoreRetry - 1ms);
  EXPECT_EQ(refreshAttempts(), attempts);
  scheduler.advance(1ms);
  EXPECT_EQ(refreshAttempts(), attempts + 1);
  waitFor([&] { return manager->state().consentLoaded; });

  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_EQ(bodyOf(requestsTo(kRefreshPath).last())["refresh_token"], "ref-0");
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-2"));
  EXPECT_EQ(requestCount("POST", kChallengesPath), 0);  // no new code
  // Signed in, nothing is tried any more.
  scheduler.advance(SessionManager::kLongestRestoreRetry);
  EXPECT_EQ(refreshAttempts(), attempts + 1);
}

TEST_F(SessionRestoreTest, AnyAnswerOfTheServiceRestoresAtOnce) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  ASSERT_TRUE(service.listenAgain());
  service.respondJson("GET", kCapabilitiesPath, 200, R"({"release": "r1", "capabilities": []})");

  // A dictation's call with the device credential, long before the next planned attempt.
  runTask(client.request(QStringLiteral("GET"), QStringLiteral("api/client/v1/capabilities"),
                         ApiAuth::device(QStringLiteral("dev-0")),
                         &CapabilitiesResponse::fromJson));
  waitFor([&] { return manager->isSignedIn(); });

  EXPECT_EQ(bodyOf(requestsTo(kRefreshPath).last())["refresh_token"], "ref-0");
  EXPECT_EQ(requestCount("POST", kRefreshPath), 1);
  // The planned attempt went with it.
  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kLongestRestoreRetry);
  EXPECT_EQ(refreshAttempts(), attempts);
}

// While the account page says that the account comes back, a person waits ten seconds at most.
TEST_F(SessionRestoreTest, TheWaitsDoubleUpToTheLongest) {
  service.respondJson("POST", kRefreshPath, 503, errorJson("unavailable"));
  runTask(manager->restoreIfPossible());
  EXPECT_EQ(SessionManager::kLongestRestoreRetry, 10s);
  qsizetype planned = 1;
  for (const Millis wait : {5s, 10s, 10s, 10s, 10s}) {
    const qsizetype attempts = refreshAttempts();
    scheduler.advance(wait - 1ms);
    EXPECT_EQ(refreshAttempts(), attempts) << wait.count();
    scheduler.advance(1ms);
    EXPECT_EQ(refreshAttempts(), attempts + 1) << wait.count();
    waitForPlannedRetries(++planned);
  }
  expectStoredSessionKept();

  service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-2", "ref-2"));
  scheduler.advance(SessionManager::kLongestRestoreRetry);
  waitFor([&] { return manager->isSignedIn(); });
}

struct RestoreFailure {
  const char* name;
  int status;
  const char* code;
  bool triedAgain;  // the service could not answer for now
  bool expired;     // the service refused the stored session
};

void PrintTo(const RestoreFailure& row, std::ostream* out) {
  *out << row.name;
}

class RestoreFailureTest : public SessionRestoreTest,
                           public ::testing::WithParamInterface<RestoreFailure> {};

TEST_P(RestoreFailureTest, OnlyAServiceThatCouldNotAnswerIsAskedAgain) {
  const RestoreFailure& row = GetParam();
  service.respondJson("POST", kRefreshPath, row.status, errorJson(row.code));
  runTask(manager->restoreIfPossible());
  EXPECT_EQ(manager->state().sessionExpired, row.expired);
  EXPECT_EQ(store.values.contains(keychain_items::kRefreshToken), !row.expired);

  service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-2", "ref-2"));
  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kFirstRestoreRetry);
  EXPECT_EQ(refreshAttempts(), attempts + (row.triedAgain ? 1 : 0));
  if (row.triedAgain)
    waitFor([&] { return manager->isSignedIn(); });
  else
    EXPECT_FALSE(manager->isSignedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RestoreFailureTest,
    ::testing::Values(RestoreFailure{"unavailable", 503, "unavailable", true, false},
                      RestoreFailure{"too_many_requests", 429, "rate_limited", true, false},
                      RestoreFailure{"refused", 401, "session_revoked", false, true},
                      RestoreFailure{"suspended", 403, "user_suspended", false, true},
                      RestoreFailure{"forbidden", 403, "reauthentication_required", false, false},
                      RestoreFailure{"bad_request", 400, "invalid_request", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// While the stored session may still hold, no state calls the person signed out: the screens
// say that the account comes back. A refusal or a final answer ends that at once.
TEST_P(RestoreFailureTest, AStoredSessionThatMayStillHoldIsNeverSignedOut) {
  const RestoreFailure& row = GetParam();
  service.respondJson("POST", kRefreshPath, row.status, errorJson(row.code));
  runTask(manager->restoreIfPossible());
  ASSERT_FALSE(published.isEmpty());
  EXPECT_TRUE(published.first().restoring);
  EXPECT_EQ(manager->state().restoring, row.triedAgain);
  if (!row.triedAgain)
    return;
  service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-2", "ref-2"));
  scheduler.advance(SessionManager::kFirstRestoreRetry);
  waitFor([&] { return manager->isSignedIn(); });
  for (const SessionState& state : published)
    EXPECT_TRUE(state.restoring || state.isSignedIn()) << state.toString().toStdString();
  EXPECT_FALSE(manager->state().restoring);
}

TEST_F(SessionRestoreTest, ASignOutOrASignInEndsTheRestoringState) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  ASSERT_TRUE(manager->state().restoring);
  runTask(manager->signOut());
  EXPECT_FALSE(manager->state().restoring);

  runTask(manager->restoreIfPossible());  // nothing stored any more
  EXPECT_FALSE(manager->state().restoring);
  ASSERT_TRUE(service.listenAgain());
  store.values.insert(keychain_items::kRefreshToken, QStringLiteral("ref-0"));
  service.stopListening();
  runTask(manager->restoreIfPossible());
  ASSERT_TRUE(manager->state().restoring);
  ASSERT_TRUE(service.listenAgain());
  // Another sign-in replaces the stored session that waited.
  signIn();
  EXPECT_FALSE(manager->state().restoring);
}

// The device line of the account page after a restart: the record of the last registration,
// which goes with the session.
TEST_F(SessionRestoreTest, TheDeviceOfTheLastRegistrationIsKnownAfterARestart) {
  store.values.clear();
  signIn();
  const std::optional<Device> registered = manager->state().device;
  ASSERT_TRUE(registered.has_value());
  const auto restart = [this] {
    manager->dispose();
    manager = std::make_unique<SessionManager>(client, clock, scheduler, store, settings, system,
                                               [this] { return nextId(); });
    runTask(manager->restoreIfPossible());
  };
  restart();
  ASSERT_TRUE(manager->isSignedIn());
  EXPECT_EQ(manager->state().device, registered);
  EXPECT_EQ(requestCount("POST", kDevicesPath), 1);  // the stored credential is kept

  runTask(manager->signOut());
  // Signed out, the record goes with the session.
  EXPECT_FALSE(settings.contains(settings_registry::clientDevice.name));
}

TEST_F(SessionRestoreTest, ASignOutWhileTheServiceIsDownEndsTheWait) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  runTask(manager->signOut());
  EXPECT_TRUE(manager->state().logoutUnconfirmed);
  ASSERT_TRUE(service.listenAgain());

  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kLongestRestoreRetry);
  EXPECT_EQ(refreshAttempts(), attempts);
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_TRUE(service.requests().isEmpty());
}

// ---- the network comes up ----

enum class Meanwhile { nothing, signIn, signOut, dispose };

struct NoticeRow {
  const char* name;
  // The service answers again before the notices.
  bool serviceBack;
  Meanwhile meanwhile;
  // Notices that the network came up, each once the try of the last one ended.
  int notices;
  // Notices while the try of the first one still waits for the service's answer.
  int duringTheTry;
  // Tries of the stored session that the notices started, with no time passing.
  qsizetype tries;
  bool signedIn;
};

void PrintTo(const NoticeRow& row, std::ostream* out) {
  *out << row.name;
}

class NetworkUpTest : public SessionRestoreTest, public ::testing::WithParamInterface<NoticeRow> {};

TEST_P(NetworkUpTest, EachNoticeTriesAWaitingAccountOnceAtOnce) {
  const NoticeRow& row = GetParam();
  service.stopListening();
  runTask(manager->restoreIfPossible());
  ASSERT_TRUE(manager->state().restoring);
  if (row.serviceBack) {
    ASSERT_TRUE(service.listenAgain());
  }
  switch (row.meanwhile) {
    case Meanwhile::nothing:
      break;
    case Meanwhile::signIn:
      signIn();
      break;
    case Meanwhile::signOut:
      runTask(manager->signOut());
      break;
    case Meanwhile::dispose:
      manager->dispose();
      break;
  }
  if (row.duringTheTry > 0)
    service.hold("POST", kRefreshPath);
  const qsizetype before = refreshAttempts();
  qsizetype planned = captured.lines().filter(QStringLiteral("session restore tried again")).size();
  for (int i = 0; i < row.notices; ++i) {
    network.comeUp();
    if (!row.serviceBack && i < row.tries)
      waitForPlannedRetries(++planned);  // this try failed and planned the next
  }
  if (row.duringTheTry > 0) {
    const std::shared_ptr<ServiceExchange> held = runTask(service.takeHeld());
    for (int i = 0; i < row.duringTheTry; ++i)
      network.comeUp();
    held->respondJson(200, sessionJson("acc-2", "ref-2"));
  }
  if (row.signedIn)
    waitFor([&] { return manager->isSignedIn(); });
  EXPECT_EQ(refreshAttempts() - before, row.tries);
  EXPECT_EQ(manager->isSignedIn(), row.signedIn);
  EXPECT_EQ(manager->state().restoring, !row.signedIn && row.meanwhile == Meanwhile::nothing);
  // Disposed, the manager no longer listens.
  EXPECT_EQ(network.listened(), row.meanwhile != Meanwhile::dispose);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NetworkUpTest,
    ::testing::Values(NoticeRow{"service_back", true, Meanwhile::nothing, 1, 0, 1, true},
                      NoticeRow{"still_down_twice", false, Meanwhile::nothing, 2, 0, 2, false},
                      NoticeRow{"notices_during_the_try", true, Meanwhile::nothing, 1, 2, 1, true},
                      NoticeRow{"signed_in_meanwhile", true, Meanwhile::signIn, 1, 0, 0, true},
                      NoticeRow{"signed_out_meanwhile", true, Meanwhile::signOut, 1, 0, 0, false},
                      NoticeRow{"disposed", true, Meanwhile::dispose, 1, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A dispose while the try of a notice waits for the service reaches the next try too: none is
// planned when that try fails.
TEST_F(SessionRestoreTest, ADisposeDuringANoticesTryPlansNoOther) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  ASSERT_TRUE(service.listenAgain());
  service.hold("POST", kRefreshPath);
  network.comeUp();
  const std::shared_ptr<ServiceExchange> held = runTask(service.takeHeld());
  manager->dispose();
  held->respondJson(503, errorJson("unavailable"));
  waitFor([&] {
    return captured.lines().filter(QStringLiteral("session restore failed")).size() == 2;
  });
  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kLongestRestoreRetry * 2);
  EXPECT_EQ(refreshAttempts(), attempts);
  EXPECT_EQ(captured.lines().filter(QStringLiteral("session restore tried again")).size(), 1);
}

// A notice cuts the planned wait short: the next planned try is a whole wait after the failure
// that followed the notice, and nothing is tried in between.
TEST_F(SessionRestoreTest, ANoticeReplacesThePlannedTry) {
  service.stopListening();
  runTask(manager->restoreIfPossible());
  scheduler.advance(SessionManager::kFirstRestoreRetry);
  waitForPlannedRetries(2);
  scheduler.advance(SessionManager::kLongestRestoreRetry / 2);
  network.comeUp();
  waitForPlannedRetries(3);
  const qsizetype attempts = refreshAttempts();
  scheduler.advance(SessionManager::kLongestRestoreRetry - 1ms);
  EXPECT_EQ(refreshAttempts(), attempts);
  scheduler.advance(1ms);
  EXPECT_EQ(refreshAttempts(), attempts + 1);
}

}  // namespace
}  // namespace orvane::test
