/*
 * Gives session tests a real SessionManager and ApiClient that talk to a local service with canned
 * answers, while the keychain, settings, clock and scheduler are fakes. The constructor ties the
 * client's callbacks to the manager, records each published state and loads an answer for every
 * step of a sign-in. A test usually calls signIn() first, then drives the manager and looks at the
 * requests the service recorded. The canned answers depend on one another, so an identifier or
 * token changed in one place has to be changed wherever it returns.
 */
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <memory>

#include "core/src/api/api_client.h"
#include "core/src/auth/keychain_items.h"
#include "core/src/auth/session_manager.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/json_qt.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/device_registration_route.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/wait_until.h"

namespace orvane::test {

inline const QString kChallengesPath = QStringLiteral("/api/client/v1/auth/challenges");
// The "ch-1" in the path is the challenge_id that the fixture's challenge answer hands out; the
// two must stay equal or the verify request finds no route.
inline const QString kVerifyPath = QStringLiteral("/api/client/v1/auth/challenges/ch-1/verify");
inline const QString kRefreshPath = QStringLiteral("/api/client/v1/auth/sessions/refresh");
inline const QString kLogoutPath = QStringLiteral("/api/client/v1/auth/sessions/logout");
inline const QString kDevicesPath = QStringLiteral("/api/client/v1/devices");
inline const QString kConsentsPath = QStringLiteral("/api/client/v1/consents");
inline const QString kKeyPath = QStringLiteral("/api/client/v1/content/encryption-key");
inline const QString kAvatarPath = QStringLiteral("/api/client/v1/me/avatar");

// 32 key bytes 0x01..0x20 in Base64.
inline const QByteArray kKeyBytes = [] {
  QByteArray bytes;
  for (char i = 1; i <= 32; ++i)
    bytes.append(i);
  return bytes;
}();

// A sign-in or refresh answer with these tokens (valid until 2030).
inline QByteArray sessionJson(const char* access, const char* refresh) {
  // The tokens are pasted into the JSON as they are, so they must not contain quotes or
  // backslashes.
  return QByteArray(R"({"user": {"user_id": "u-1", "phone": "+8613800000000", "state": "active"},
    "session": {"session_id": "s-1", "access_token": ")") +
         access + R"(", "access_expires_at": "2030-01-01T00:00:00Z", "refresh_token": ")" +
         refresh + R"(", "refresh_expires_at": "2030-02-01T00:00:00Z"}})";
}

inline QByteArray registeredJson(const char* credential) {
  return QByteArray(R"({"device": {"device_id": "d-1", "client_device_id": "x",
    "display_name": "Test Machine", "state": "active"},
    "credential": {"credential_id": "c-1", "token": ")") +
         credential + R"("}})";
}

inline QByteArray errorJson(const char* code) {
  return QByteArray(R"({"error": {"code": ")") + code + R"(", "message": "refused"}})";
}

// A session manager over the loopback service, an in-memory keychain and settings, and virtual
// time. Identifiers are "00000000-0000-4000-8000-00000000000N" in the order they are made.
class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() {
    // The callbacks look at the manager member when they run, so a test may drop the manager or
    // put another in its place.
    client.setOnUnauthorized([this](const ApiAuth& refused) {
      if (manager)
        manager->handleUnauthorized(refused);
    });
    client.setOnServiceReached([this] {
      if (manager)
        manager->handleServiceReached();
    });
    // The connection belongs to this one manager; a test that creates another has to connect it
    // again to go on filling published.
    QObject::connect(manager.get(), &SessionManager::stateChanged,
                     [this](const SessionState& state) { published.append(state); });
    service.respondJson("POST", kChallengesPath, 200,
                        R"({"challenge_id": "ch-1", "expires_in_ms": 300000,
                            "resend_after_ms": 60000})");
    // Sign-in hands out acc-1 and ref-1, a refresh acc-2 and ref-2, so the token in a request
    // tells whether a refresh came before it.
    service.respondJson("POST", kVerifyPath, 200, sessionJson("acc-1", "ref-1"));
    service.respondJson("POST", kRefreshPath, 200, sessionJson("acc-2", "ref-2"));
    service.respond("POST", kLogoutPath, 204);
    // Holds to the documented registration record, as the real service may.
    answerDeviceRegistration(service, QStringLiteral("dev-1"));
    service.respondJson("GET", kConsentsPath, 200, R"({"items": [
      {"scope": "content_collection", "granted": false, "policy_version": "4"},
      {"scope": "diagnostics_metrics", "granted": true}]})");
    // The key is the Base64 of kKeyBytes with version 3, so a test can compare what was stored
    // with known bytes.
    service.respondJson("GET", kKeyPath, 200,
                        QByteArray(R"({"dek_version": 3, "algorithm": "aes-256-gcm-chunked-v1",
                                       "key": ")") +
                            kKeyBytes.toBase64() + "\"}");
  }
  // Runs before any member is destroyed, so the manager is disposed while the client, the service
  // and the stores it uses still exist.
  ~SessionFixture() override {
    if (manager)
      manager->dispose();
  }

  QString nextId() {
    // The counter is padded with zeros to 12 digits: the first call ends in 000000000001, the
    // tenth in 000000000010.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(++ids, 12, 10, QLatin1Char('0'));
  }

  // Signs in by phone code (registration and consents included).
  void signIn() {
    runTask(manager->startLogin(QStringLiteral("+8613800000000"), QString()));
    runTask(manager->verifyLogin(QStringLiteral("123456")));
    // A failed ASSERT leaves only this helper, not the test that called it, which runs on unless
    // it checks for a fatal failure itself.
    ASSERT_TRUE(manager->isSignedIn());
  }

  // Content keys fetched from the service.
  int keyFetches() const { return requestCount("GET", kKeyPath); }
  int requestCount(const QByteArray& method, const QString& path) const {
    int count = 0;
    for (const RecordedRequest& request : service.requests())
      count += request.method == method && request.path == path;
    return count;
  }
  // Goes by path alone, so requests with different methods to one path come back together, in
  // recorded order.
  QList<RecordedRequest> requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : service.requests())
      if (request.path == path)
        out.append(request);
    return out;
  }
  static nlohmann::json bodyOf(const RecordedRequest& request) {
    // parse throws on an empty or broken body, so use this only for requests that carry JSON.
    return nlohmann::json::parse(request.body.toStdString());
  }
  void waitFor(std::function<bool()> condition) { runTask(waitUntil(std::move(condition))); }

  // Members are built in this order and destroyed in reverse. The service comes before the client,
  // which needs its base URL, and the scheduler before the clock that is built on it.
  LoopbackService service;
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  FakeSecureStore store;
  MemorySettingsStore settings;
  FakeSystemInfo system;
  int ids = 0;
  QList<SessionState> published;
  // Last on purpose: it holds on to the members above, so it has to be created after them and
  // destroyed first.
  std::unique_ptr<SessionManager> manager = std::make_unique<SessionManager>(
      client, clock, scheduler, store, settings, system, [this] { return nextId(); });
};

}  // namespace orvane::test
