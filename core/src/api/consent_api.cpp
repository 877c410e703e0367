/*
 * Lists the user's consents and changes them one at a time, authorizing each request with the
 * device credential. The two setters differ only in path and policy version and share put, which
 * sends the choice and reads the resulting status.
 */
#include "core/src/api/consent_api.h"

#include "core/src/api/api_client.h"
#include "core/src/api/set_consent_request.h"

namespace orvane {

QCoro::Task<ConsentStatusList> ConsentApi::list(QString deviceCredential) {
  co_return co_await client_.request(
      QStringLiteral("GET"), QStringLiteral("api/client/v1/consents"),
      ApiAuth::device(std::move(deviceCredential)), &ConsentStatusList::fromJson);
}

QCoro::Task<ConsentStatus> ConsentApi::setContentCollectionConsent(QString deviceCredential,
                                                                   bool granted,
                                                                   QString policyVersion) {
  // This is no coroutine itself: it returns the task of put, whose by-value parameters take over
  // the moved strings and keep them alive while the request runs.
  return put(QStringLiteral("api/client/v1/consents/content-collection"),
             std::move(deviceCredential), granted, std::move(policyVersion));
}

QCoro::Task<ConsentStatus> ConsentApi::setDiagnosticsConsent(QString deviceCredential,
                                                             bool granted) {
  return put(QStringLiteral("api/client/v1/consents/diagnostics-metrics"),
             std::move(deviceCredential), granted, QStringLiteral("1"));
}

QCoro::Task<ConsentStatus> ConsentApi::put(QString path, QString deviceCredential, bool granted,
                                           QString policyVersion) {
  ApiRequestOptions options;
  // Granting and withdrawing use the same request; only the granted flag in the body differs.
  options.body = SetConsentRequest{granted, std::move(policyVersion)}.toJson();
  co_return co_await client_.request(QStringLiteral("PUT"), std::move(path),
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &ConsentStatus::fromJson, std::move(options));
}

}  // namespace orvane
