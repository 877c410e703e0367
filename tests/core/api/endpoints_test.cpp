// Devices, consents, capabilities and diagnostic events: each request as sent and each answer
// as read.
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/api/capabilities_api.h"
#include "core/src/api/consent_api.h"
#include "core/src/api/device_api.h"
#include "core/src/api/diagnostic_event_api.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::LoopbackService;
using test::RecordedRequest;
using test::runTask;

// Values parsed here compare without regard to member order, because nlohmann::json sorts its
// keys. Tests that care about the order look at the raw body instead.
nlohmann::json parse(const char* text) {
  return nlohmann::json::parse(text);
}

class EndpointsTest : public ::testing::Test {
 protected:
  LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};

  // Looks the list up again on each call, so it gives the request of the endpoint call made last.
  // EXPECT is used because the ASSERT macros work only in functions that return void.
  const RecordedRequest& lastRequest() {
    EXPECT_FALSE(service.requests().isEmpty());
    return service.requests().last();
  }
  // Parsing makes the comparison independent of member order and spacing. It throws when the body
  // is empty or is not JSON, which fails the test.
  nlohmann::json lastBody() { return nlohmann::json::parse(lastRequest().body.toStdString()); }
};

TEST_F(EndpointsTest, RegisterDevice) {
  // The answer leaves out platform, app_version and scopes, so that the checks below can show what
  // an absent member becomes: a default, an empty optional and an empty list.
  service.respondJson("POST", QStringLiteral("/api/client/v1/devices"), 201, R"({
    "device": {"device_id": "d-1", "client_device_id": "0e3a8f62-1b7c-4d2e-9f10-abcdef012345",
               "display_name": "desk", "state": "active", "registered_at": "2025-01-04T19:04:05Z"},
    "credential": {"credential_id": "c-1", "token": "secret-token"}})");
  DeviceRegistration registration;
  // Given in upper case and expected in lower case in the request, the form in which the answer
  // repeats it.
  registration.clientDeviceId = QStringLiteral("0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345");
  registration.displayName = QStringLiteral("desk");
  registration.appVersion = QStringLiteral("3.1.0");
  registration.appBuild = QStringLiteral("42");
  registration.osVersion = QStringLiteral("Debian 12");
  registration.platform = QStringLiteral("linux");

  const DeviceRegistered registered =
      runTask(DeviceApi(client).registerDevice(QStringLiteral("acc"), registration));

  const RecordedRequest& request = lastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.header("authorization"), "Bearer acc");
  // Registration is sent without an idempotency key, in contrast to the announcement of an upload.
  EXPECT_FALSE(request.hasHeader("idempotency-key"));
  EXPECT_EQ(lastBody(), parse(R"({"client_device_id": "0e3a8f62-1b7c-4d2e-9f10-abcdef012345",
    "display_name": "desk", "app_version": "3.1.0", "app_build": "42", "os_version": "Debian 12",
    "platform": "linux"})"));
  // The parsed comparison above cannot see the order, so this looks at the text: a body that
  // starts with {"client_device_id" has the name at offset 2, after the brace and the quote.
  EXPECT_EQ(request.body.indexOf("client_device_id"), 2);  // members in the record's order

  EXPECT_EQ(registered.device.deviceId, QStringLiteral("d-1"));
  EXPECT_EQ(registered.device.platform, QStringLiteral("macos"));  // absent: the service default
  // The time is kept as the text the service sent, not turned into an instant.
  EXPECT_EQ(registered.device.registeredAt, QStringLiteral("2025-01-04T19:04:05Z"));
  EXPECT_FALSE(registered.device.appVersion.has_value());
  EXPECT_EQ(registered.credential.token, QStringLiteral("secret-token"));
  EXPECT_TRUE(registered.credential.scopes.isEmpty());
  // Goes through text and back, so a member that toJson forgets or names differently shows up as
  // inequality. The absent and defaulted members take part in this too.
  EXPECT_EQ(DeviceRegistered::fromJson(nlohmann::json::parse(registered.toJson().dump())),
            registered);
}

TEST_F(EndpointsTest, ARegistrationAnswerWithAMistypedScopeFailsAsDecoding) {
  // Everything is well formed but the second scope, a number. One such element fails the whole
  // answer; it is neither skipped nor turned into text.
  service.respondJson("POST", QStringLiteral("/api/client/v1/devices"), 201, R"({
    "device": {"device_id": "d", "client_device_id": "c", "display_name": "n", "state": "s"},
    "credential": {"credential_id": "c", "token": "t", "scopes": ["a", 1]}})");
  const auto error =
      failureOf<ApiException>(DeviceApi(client).registerDevice(QStringLiteral("a"), {}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
}

TEST_F(EndpointsTest, ListConsents) {
  // content_collection occurs twice with opposite values of granted, so the result of forScope
  // tells which entry it took.
  service.respondJson("GET", QStringLiteral("/api/client/v1/consents"), 200, R"({"items": [
    {"scope": "content_collection", "granted": false, "policy_version": "3"},
    {"scope": "diagnostics_metrics", "granted": true, "source": "user"},
    {"scope": "content_collection", "granted": true}]})");
  const ConsentStatusList list = runTask(ConsentApi(client).list(QStringLiteral("dev")));
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
  EXPECT_TRUE(lastRequest().body.isEmpty());
  ASSERT_EQ(list.items.size(), 3);
  const auto content = list.forScope(QStringLiteral("content_collection"));
  ASSERT_TRUE(content);
  EXPECT_FALSE(content->granted);  // the first of that scope
  EXPECT_EQ(content->policyVersion, QStringLiteral("3"));
  EXPECT_EQ(list.forScope(QStringLiteral("diagnostics_metrics"))->source, QStringLiteral("user"));
  // An unknown scope gives an empty result, which a caller has to tell apart from a consent that
  // was refused.
  EXPECT_FALSE(list.forScope(QStringLiteral("other")));

  // An answer without the items member reads as an empty list and is not a decoding failure.
  service.respondJson("GET", QStringLiteral("/api/client/v1/consents"), 200, "{}");
  EXPECT_TRUE(runTask(ConsentApi(client).list(QStringLiteral("dev"))).items.isEmpty());
}

TEST_F(EndpointsTest, SetConsents) {
  // occurred_at is no valid time on purpose: it has to come through unchanged, which shows that
  // the status keeps it as text. The same answer serves both endpoints, since the requests are
  // what differs.
  const QByteArray answer = R"({"scope": "x", "granted": true, "occurred_at": "now-ish"})";
  // The paths spell the scopes with hyphens, while the scopes listed by the service use
  // underscores.
  service.respondJson("PUT", QStringLiteral("/api/client/v1/consents/content-collection"), 200,
                      answer);
  service.respondJson("PUT", QStringLiteral("/api/client/v1/consents/diagnostics-metrics"), 200,
                      answer);

  const ConsentStatus status = runTask(ConsentApi(client).setContentCollectionConsent(
      QStringLiteral("dev"), false, QStringLiteral("7")));
  EXPECT_EQ(lastRequest().method, "PUT");
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
  // granted false must be written out: leaving it off would lose the withdrawal of the consent.
  // The raw text fixes the member order as well.
  EXPECT_EQ(lastRequest().body, R"({"granted":false,"policy_version":"7"})");
  EXPECT_EQ(status.occurredAt, QStringLiteral("now-ish"));

  runTask(ConsentApi(client).setDiagnosticsConsent(QStringLiteral("dev"), true));
  EXPECT_EQ(lastRequest().path, QStringLiteral("/api/client/v1/consents/diagnostics-metrics"));
  // No policy version was passed in this call, so the "1" is the default of setDiagnosticsConsent.
  EXPECT_EQ(lastRequest().body, R"({"granted":true,"policy_version":"1"})");
}

TEST_F(EndpointsTest, FetchCapabilitiesWithAndWithoutCredential) {
  // This capability meets each condition for streaming, so the availability below has to be the
  // highest of the three.
  service.respondJson("GET", QStringLiteral("/api/client/v1/capabilities"), 200, R"({
    "release": "2025.1", "min_supported_version": "1.0", "latest_version": "3.2",
    "capabilities": [{"id": "voice_transcription", "status": "available", "provider": "p",
                      "constraints": {"hotwords": true, "streaming": true,
                                      "stream_protocol": "voice-pcm-v1"}}]})");
  const CapabilitiesResponse response =
      runTask(CapabilitiesApi(client).fetch(QStringLiteral("dev")));
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
  EXPECT_EQ(response.release, QStringLiteral("2025.1"));
  EXPECT_EQ(response.minSupportedVersion, QStringLiteral("1.0"));
  EXPECT_EQ(response.latestVersion, QStringLiteral("3.2"));
  EXPECT_EQ(response.cloudVoiceAvailability(), CloudVoiceAvailability::streaming);
  // The round trip includes the nested constraints, on which the availability depends.
  EXPECT_EQ(CapabilitiesResponse::fromJson(nlohmann::json::parse(response.toJson().dump())),
            response);

  // The public variant asks the same path but sends no credential.
  runTask(CapabilitiesApi(client).fetchPublic());
  EXPECT_FALSE(lastRequest().hasHeader("authorization"));
  EXPECT_EQ(lastRequest().method, "GET");
}

TEST(CapabilitiesResponse, CloudVoiceAvailabilityFromTheVoiceCapability) {
  struct Case {
    const char* capabilities;  // JSON of the "capabilities" member, or nullptr for none
    CloudVoiceAvailability expected;
  };
  // The rules the table pins down: the status must be "available" and hotwords must be the JSON
  // value true, or nothing is available. With those met the result is batch, and it becomes
  // streaming only if streaming is true as well and the protocol is exactly "voice-pcm-v1". A
  // mistyped value such as "true" or 1 counts as not set and raises no error. Streaming without
  // hotwords gives unavailable, not streaming.
  const QList<Case> cases{
      {nullptr, CloudVoiceAvailability::unavailable},
      {R"([{"id":"voice_transcription","status":"disabled","constraints":{"hotwords":true}}])",
       CloudVoiceAvailability::unavailable},
      {R"([{"id":"voice_transcription","status":"available"}])",
       CloudVoiceAvailability::unavailable},
      {R"([{"id":"voice_transcription","status":"available","constraints":{"hotwords":true}}])",
       CloudVoiceAvailability::batch},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"hotwords":true,"streaming":true}}])",
       CloudVoiceAvailability::batch},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v2"}}])",
       CloudVoiceAvailability::batch},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"hotwords":true,"streaming":true,"stream_protocol":"voice-pcm-v1"}}])",
       CloudVoiceAvailability::streaming},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"streaming":true,"stream_protocol":"voice-pcm-v1"}}])",
       CloudVoiceAvailability::unavailable},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"hotwords":"true","streaming":1}}])",
       CloudVoiceAvailability::unavailable},
      {R"([{"id":"voice_transcription","status":"available",
            "constraints":{"hotwords":true,"streaming":1,"stream_protocol":"voice-pcm-v1"}}])",
       CloudVoiceAvailability::batch},
      // Two capabilities with the same id: the first one counts.
      {R"([{"id":"voice_transcription","status":"unavailable"},
           {"id":"voice_transcription","status":"available","constraints":{"hotwords":true}}])",
       CloudVoiceAvailability::unavailable},
      {R"([{"id":"meeting","status":"available"}])", CloudVoiceAvailability::unavailable},
  };
  for (const Case& c : cases) {
    // release has to be present, since fromJson fails without it. The other members may be
    // missing, and a nullptr case leaves out the capabilities too.
    nlohmann::json object{{"release", "r"}};
    if (c.capabilities)
      object["capabilities"] = nlohmann::json::parse(c.capabilities);
    EXPECT_EQ(CapabilitiesResponse::fromJson(object).cloudVoiceAvailability(), c.expected)
        << (c.capabilities ? c.capabilities : "<none>");
  }
}

TEST_F(EndpointsTest, SubmitDiagnosticEvent) {
  service.respond("POST", QStringLiteral("/api/client/v1/diagnostic-events"), 202);
  DiagnosticEvent minimal;
  minimal.eventType = QStringLiteral("provider_latency");
  minimal.appVersion = QStringLiteral("3.1.0");
  // The 999 milliseconds are there to show that the fraction is cut off and not rounded: the body
  // says 19:04:05, where rounding would give 19:04:06.
  minimal.occurredAt = instantFromMicros(1736017445999000);  // 2025-01-04T19:04:05.999Z
  runTask(DiagnosticEventApi(client).submit(QStringLiteral("dev"), minimal));
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
  // Duration, error code and metadata are unset and therefore left out altogether, not sent as
  // null.
  EXPECT_EQ(lastRequest().body, R"({"event_type":"provider_latency","app_version":"3.1.0",)"
                                R"("occurred_at":"2025-01-04T19:04:05Z"})");

  DiagnosticEvent full = minimal;
  full.durationMs = 1234;
  full.safeErrorCode = QStringLiteral("content_audio_given_up");
  // One integer and one fraction, since the metadata holds both kinds of number and each has to
  // keep its kind.
  full.numericMetadata = {{QStringLiteral("retried"), qint64(3)},
                          {QStringLiteral("audio_seconds"), 2.5}};
  runTask(DiagnosticEventApi(client).submit(QStringLiteral("dev"), full));
  EXPECT_EQ(lastBody(), parse(R"({"event_type":"provider_latency","app_version":"3.1.0",
    "duration_ms":1234,"safe_error_code":"content_audio_given_up",
    "numeric_metadata":{"audio_seconds":2.5,"retried":3},"occurred_at":"2025-01-04T19:04:05Z"})"));
  // The parsed comparison would accept 3.0 for 3, because nlohmann::json compares numbers across
  // types. The text settles it: with the brace in the pattern, "3.0}" does not match. The pattern
  // relies on retried being written last, after audio_seconds.
  EXPECT_NE(lastRequest().body.indexOf(R"("retried":3})"), -1);  // an integer stays one
}

TEST_F(EndpointsTest, EndpointFailuresAreTheRequestLayers) {
  // The service's error code selects the message: consent_required becomes errorConsent, and the
  // HTTP status stays readable beside it.
  service.respondJson("GET", QStringLiteral("/api/client/v1/consents"), 403,
                      R"({"error":{"code":"consent_required","message":"m"},"request_id":"r"})");
  const auto error = failureOf<ApiException>(ConsentApi(client).list(QStringLiteral("dev")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->statusCode(), 403);
  EXPECT_EQ(error->errorMessage().key, QStringLiteral("errorConsent"));

  // Valid JSON and status 200, but without release. The failure is one of decoding and its text
  // names the member that is missing.
  service.respondJson("GET", QStringLiteral("/api/client/v1/capabilities"), 200, R"({"x":1})");
  const auto decoding = failureOf<ApiException>(CapabilitiesApi(client).fetchPublic());
  ASSERT_TRUE(decoding);
  EXPECT_EQ(decoding->kind(), ApiErrorKind::decoding);
  EXPECT_EQ(decoding->messageText(), QStringLiteral("缺少字段 release"));
}

}  // namespace
}  // namespace orvane
