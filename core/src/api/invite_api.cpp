/*
 * Each call is one awaited ApiClient request whose JSON answer becomes a typed result through the
 * fromJson passed along. Fetching the own code carries the access token, while validation goes out
 * without authentication.
 */
#include "core/src/api/invite_api.h"

#include "core/src/api/api_client.h"
#include "core/src/util/json_qt.h"

namespace orvane {

QCoro::Task<MyInviteCode> InviteApi::myCode(QString accessToken) {
  co_return co_await client_.request(
      QStringLiteral("GET"), QStringLiteral("api/client/v1/invite/me"),
      ApiAuth::access(std::move(accessToken)), &MyInviteCode::fromJson);
}

QCoro::Task<InviteValidateResult> InviteApi::validate(QString clientInstanceId, QString code) {
  // The text that is tested is also the text that is sent, so " AB12 " goes out as "AB12".
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty())
    co_return InviteValidateResult{false, std::nullopt};
  ApiRequestOptions options;
  options.body =
      nlohmann::ordered_json{{"code", trimmed}, {"client_instance_id", clientInstanceId}};
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/invite-codes/validate"),
      ApiAuth::none(), &InviteValidateResult::fromJson, std::move(options));
}

}  // namespace orvane
