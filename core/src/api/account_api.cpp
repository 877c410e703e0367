/*
 * Sends the signed-in user's account requests through a shared API client, each with the access
 * token given to that call. JSON replies are decoded by the client's request call, while
 * downloading or uploading the avatar uses raw requests. The client is held by reference and must
 * outlive each running call.
 */
#include "core/src/api/account_api.h"

#include "core/src/api/api_client.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// Download, upload and deletion share this path and differ only in the HTTP method.
const QString kAvatarPath = QStringLiteral("api/client/v1/me/avatar");

}  // namespace

QCoro::Task<UserProfile> AccountApi::updateDisplayName(QString accessToken, QString displayName) {
  ApiRequestOptions options;
  // The double braces make an object with one key; a single pair of braces would make a
  // two-element array.
  options.body = nlohmann::ordered_json{{"display_name", displayName}};
  co_return co_await client_.request(QStringLiteral("PATCH"), QStringLiteral("api/client/v1/me"),
                                     ApiAuth::access(std::move(accessToken)),
                                     &UserProfile::fromJson, std::move(options));
}

QCoro::Task<std::optional<AvatarImage>> AccountApi::fetchAvatar(QString accessToken) {
  RawResponse response;
  try {
    response = co_await client_.requestRaw(QStringLiteral("GET"), kAvatarPath,
                                           ApiAuth::access(std::move(accessToken)));
  } catch (const ApiException& error) {
    // Only 404 means that there is no avatar; other API errors reach the caller, so a failed
    // download is not mistaken for a missing picture.
    if (error.statusCode() == 404)
      co_return std::nullopt;
    throw;
  }
  // A missing ETag becomes an empty string.
  co_return AvatarImage{response.body, response.etag().value_or(QString())};
}

// The bytes are sent unchanged and labelled as PNG without a check here, so the caller must supply
// PNG data.
QCoro::Task<UserProfile> AccountApi::uploadAvatar(QString accessToken, QByteArray png) {
  ApiRawOptions options;
  options.bodyBytes = std::move(png);
  options.contentType = QStringLiteral("image/png");
  options.timeout = api_limits::kUploadTimeout;
  const RawResponse response =
      co_await client_.requestRaw(QStringLiteral("PUT"), kAvatarPath,
                                  ApiAuth::access(std::move(accessToken)), std::move(options));
  // The raw call returns undecoded bytes, so the profile is read from the body here.
  co_return decodeJsonBody(response.body, &UserProfile::fromJson);
}

// The reply is read as a profile, as after an upload, so callers can handle both results alike.
QCoro::Task<UserProfile> AccountApi::deleteAvatar(QString accessToken) {
  co_return co_await client_.request(QStringLiteral("DELETE"), kAvatarPath,
                                     ApiAuth::access(std::move(accessToken)),
                                     &UserProfile::fromJson);
}

QCoro::Task<DeletionRequest> AccountApi::createDeletionRequest(QString accessToken) {
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/me/deletion-requests"),
      ApiAuth::access(std::move(accessToken)), &DeletionRequest::fromJson);
}

}  // namespace orvane
