/*
 * Registers canned HTTP and WebSocket answers on a loopback service, so the whole program can run
 * against fixed data. One function scripts a complete signed-in account, and the others register
 * further answers for a missing sign-in, a named account or a first sign-in. Bodies are built from
 * the constants that the tests compare with, so a text or token is changed there and not in a
 * literal here. Apart from the code check, which remembers that its code was used, the handlers
 * written here keep no state.
 */
#include "tests/e2e/road_service.h"

#include <nlohmann/json.hpp>

#include "core/src/voice/voice_pcm_protocol.h"
#include "tests/support/service/device_registration_route.h"
#include "tests/support/service/proxied_upload_routes.h"
#include "tests/support/service/voice_pcm_responder.h"

namespace orvane::test::e2e {

namespace {

// Ends in a slash, so endpoints are appended without one: "devices" gives /api/client/v1/devices.
// The path constants in the header spell out the same prefix and must change with it.
const QString kApi = QStringLiteral("/api/client/v1/");

QByteArray json(const nlohmann::ordered_json& value) {
  return QByteArray::fromStdString(value.dump());
}

// A session that stays valid long after the run, of a user who gave no name unless one is given.
QByteArray sessionJson(const QString& displayName = {}) {
  // The phone must agree with kMaskedPhone: +8613800000000 with its four middle digits masked is
  // +86138****0000.
  nlohmann::ordered_json user{
      {"user_id", "u-e2e"}, {"phone", "+8613800000000"}, {"state", "active"}};
  // Without a name the key is left out altogether, not sent as an empty string.
  if (!displayName.isEmpty())
    user["display_name"] = displayName.toStdString();
  return json({{"user", user},
               {"session",
                {{"session_id", "s-e2e"},
                 {"access_token", "e2e-access-token"},
                 {"access_expires_at", "2099-01-01T00:00:00Z"},
                 {"refresh_token", kRefreshToken.toStdString()},
                 {"refresh_expires_at", "2099-02-01T00:00:00Z"}}}});
}

}  // namespace

void scriptRoadService(LoopbackService& service) {
  service.respondJson("POST", kRefreshPath, 200, sessionJson());
  service.respondJson(
      "POST", kApi + QStringLiteral("devices"), 201,
      json({{"device",
             {{"device_id", "d-e2e"},
              {"client_device_id", "x"},
              {"display_name", "e2e"},
              {"state", "active"}}},
            {"credential",
             {{"credential_id", "c-e2e"}, {"token", kDeviceCredential.toStdString()}}}}));
  service.respondJson("GET", kApi + QStringLiteral("consents"), 200,
                      R"({"items": [
                          {"scope": "content_collection", "granted": false, "policy_version": "4"},
                          {"scope": "diagnostics_metrics", "granted": false}]})");
  service.respondJson("GET", kApi + QStringLiteral("capabilities"), 200,
                      R"({"release": "e2e", "capabilities": [
                          {"id": "voice_transcription", "status": "available",
                           "constraints": {"hotwords": true, "streaming": true,
                                           "stream_protocol": "voice-pcm-v1"}}]})");
  service.acceptWebSockets(
      QLatin1Char('/') + QLatin1String(voice_pcm::kPath),
      [](WebSocketPeer& peer) { answerVoicePcmHearingSpeech(peer, kHeardText); });
  service.respondJson("POST", kApi + QStringLiteral("text/polish"), 200,
                      json({{"polished_text", kPolishedText.toStdString()}}));

  answerProxiedUpload(service);
  // The job is answered as already succeeded, and its id j-e2e is part of the result path below,
  // so the two must change together.
  const QString jobs = kApi + QStringLiteral("meetings/transcription-jobs");
  service.respondJson("POST", jobs, 201,
                      R"({"job_id": "j-e2e", "client_request_id": "r", "provider": "p",
                          "operation": "transcribe", "created_at": "2026-01-01T10:00:00Z",
                          "state": "succeeded"})");
  // The extra pair of braces around the segment makes "segments" an array holding one object, not
  // an object.
  service.respondJson("GET", jobs + QStringLiteral("/j-e2e/result"), 200,
                      json({{"job_id", "j-e2e"},
                            {"transcript", kMeetingTranscript.toStdString()},
                            {"segments",
                             {{{"speaker_id", "0"},
                               {"start_ms", 0},
                               {"end_ms", 1500},
                               {"text", kMeetingTranscript.toStdString()}}}}}));
  service.respondJson("POST", kApi + QStringLiteral("meetings/minutes"), 200,
                      json({{"title", "Plan"},
                            {"summary", kMeetingSummary.toStdString()},
                            {"todos", nlohmann::json::array()}}));
}

void scriptAccountName(LoopbackService& service, const QString& displayName) {
  service.respondJson("POST", kRefreshPath, 200, sessionJson(displayName));
}

void refuseDictationSignedOut(LoopbackService& service) {
  // A WebSocket handshake is itself a GET, so the 401 body is registered for GET on the path whose
  // upgrade is refused.
  const QString stream = kApi + QStringLiteral("voice/transcription-stream");
  service.refuseWebSockets(stream);
  service.respondJson("GET", stream, 401,
                      R"({"error": {"code": "unauthenticated", "message": "not signed in"}})");
}

void scriptFirstSignIn(LoopbackService& service) {
  // The id ch-e2e is also written into kVerifyPath. The code is announced as valid for five
  // minutes, with a resend after one.
  service.respondJson("POST", kChallengesPath, 200,
                      R"({"challenge_id": "ch-e2e", "expires_in_ms": 300000,
                          "resend_after_ms": 60000})");
  // Shared, so that the flag outlives this function and copies of the handler see the same one.
  auto used = std::make_shared<bool>(false);
  service.route("POST", kVerifyPath, [used](const std::shared_ptr<ServiceExchange>& exchange) {
    // With exceptions turned off, a malformed body parses to a discarded value, which is no object
    // and so ends in the 400 below.
    const auto body = nlohmann::json::parse(exchange->request().body.toStdString(), nullptr, false);
    // Checked before the code itself: after one success even a wrong code gets 409, while a wrong
    // code before that leaves the challenge open for another try.
    if (*used) {
      exchange->respondJson(409, R"({"error": {"code": "challenge_consumed",
                                      "message": "already used"}})");
      return;
    }
    if (!body.is_object() || body.value("otp", "") != kOneTimeCode.toStdString()) {
      exchange->respondJson(400, R"({"error": {"code": "invalid_otp", "message": "wrong"}})");
      return;
    }
    *used = true;
    exchange->respondJson(200, sessionJson());
  });
  service.respond("GET", kApi + QStringLiteral("auth/providers"), 404);
  answerDeviceRegistration(service, kDeviceCredential);
}

}  // namespace orvane::test::e2e
