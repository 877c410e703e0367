/*
 * Sends one transcript to the resolve endpoint and turns the answer into a decision. resolve()
 * obtains the credential first, builds the body with requestBody(), posts it, and checks the
 * echoed request id before it reads "result". The same clientRequestId serves as body field,
 * idempotency key and the value the answer must repeat.
 */
#include "core/src/capture/http_capture_resolver.h"

#include <chrono>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/capture/capture_format_exception.h"
#include "core/src/capture/capture_time_format.h"

namespace orvane {
namespace {

constexpr std::chrono::milliseconds kResolveTimeout{30'000};

}  // namespace

HttpCaptureResolver::HttpCaptureResolver(ApiClient& client, DeviceCredential deviceCredential)
    : client_(client), deviceCredential_(std::move(deviceCredential)) {}

nlohmann::ordered_json HttpCaptureResolver::requestBody(const QString& clientRequestId,
                                                        const QString& locale,
                                                        const CaptureReferenceTime& reference,
                                                        const QString& transcript) {
  // A zone's offset depends on the moment asked about, so it is looked up for this date-time: 7200
  // seconds become 120 minutes.
  const QDateTime local = reference.dateTime();
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["client_request_id"] = clientRequestId.toStdString();
  body["routing_version"] = 2;
  body["transcript"] = transcript.toStdString();
  body["reference_time"] = formatCaptureTime(reference.instant).toStdString();
  body["time_zone"] = reference.isUtc() ? std::string("UTC") : reference.zone.id().toStdString();
  // Integer division truncates toward zero.
  body["utc_offset_minutes"] = reference.zone.offsetFromUtc(local) / 60;
  body["locale"] = locale.toStdString();
  return body;
}

QCoro::Task<CaptureDecision> HttpCaptureResolver::resolve(CancellationToken token,
                                                          QString clientRequestId, QString locale,
                                                          CaptureReferenceTime reference,
                                                          QString transcript) {
  // Calling an empty std::function would throw std::bad_function_call, so this test must come
  // before the call.
  if (!deviceCredential_)
    throw ApiLocalizedException(QStringLiteral("errorAuthRequired"));
  const QString credential = co_await deviceCredential_();
  // A cancel that arrives while the credential is being fetched stops here, before a request is
  // sent.
  token.throwIfCancelled();

  ApiRequestOptions options;
  options.body = requestBody(clientRequestId, locale, reference, transcript);
  options.cancellation = token;
  options.idempotencyKey = clientRequestId;
  options.timeout = kResolveTimeout;
  // The answer is checked here, not in the decoder, so that its failures keep their type.
  const nlohmann::json answer = co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/capture/resolve"),
      ApiAuth::device(credential), [](const nlohmann::json& object) { return object; },
      std::move(options));
  // On a JSON value that is not an object find() returns end(), so such an answer fails here too.
  // The comparison is case-sensitive: the service must return the id exactly as it was sent.
  const auto id = answer.find("client_request_id");
  if (id == answer.end() || !id->is_string() ||
      QString::fromStdString(id->get<std::string>()) != clientRequestId)
    throw CaptureFormatException(QStringLiteral("Capture request mismatch"));
  const auto result = answer.find("result");
  if (result == answer.end() || !result->is_object())
    throw CaptureFormatException(QStringLiteral("Invalid capture result"));
  CaptureDecision decision = CaptureDecision::fromJson(*result);
  co_return decision;
}

}  // namespace orvane
