/*
 * Each call awaits credential_() afresh, then makes one ApiClient request whose answer
 * PolishResult::fromJson decodes; timeout_ is passed with that request only, not to the wait for
 * the credential.
 */
#include "core/src/api/http_polish_client.h"

#include "core/src/api/api_client.h"

namespace orvane {

QCoro::Task<PolishResult> HttpPolishClient::polish(PolishRequest request) {
  QString token = co_await credential_();
  ApiRequestOptions options;
  options.body = request.toJson();
  options.idempotencyKey = request.clientRequestId;
  options.timeout = timeout_;
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/text/polish"),
      ApiAuth::device(std::move(token)), &PolishResult::fromJson, std::move(options));
}

}  // namespace orvane
