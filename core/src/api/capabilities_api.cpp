/*
 * Gets the capability list from one path, with the device credential or with none, and reads both
 * answers with the same parser.
 */
#include "core/src/api/capabilities_api.h"

#include "core/src/api/api_client.h"

namespace orvane {

namespace {

const QString kPath = QStringLiteral("api/client/v1/capabilities");

}  // namespace

QCoro::Task<CapabilitiesResponse> CapabilitiesApi::fetch(
    QString deviceCredential, std::optional<CancellationToken> cancellation) {
  ApiRequestOptions options;
  options.cancellation = std::move(cancellation);
  co_return co_await client_.request(QStringLiteral("GET"), kPath,
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &CapabilitiesResponse::fromJson, std::move(options));
}

// Takes no cancellation token, so a caller cannot abort it the way it can abort fetch.
QCoro::Task<CapabilitiesResponse> CapabilitiesApi::fetchPublic() {
  co_return co_await client_.request(QStringLiteral("GET"), kPath, ApiAuth::none(),
                                     &CapabilitiesResponse::fromJson);
}

}  // namespace orvane
