#pragma once

#include <QCoroTask>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/src/capture/capture_resolver.h"

namespace orvane {

class ApiClient;

// The client of "api/client/v1/capture/resolve": sends the transcript with its reference time
// and zone under the device credential, and reads the decision of the answer that belongs to
// the request.
class HttpCaptureResolver final : public CaptureResolver {
 public:
  // Answers the valid device credential; an empty function (no session) fails every call with
  // "errorAuthRequired".
  using DeviceCredential = std::function<QCoro::Task<QString>()>;

  HttpCaptureResolver(ApiClient& client, DeviceCredential deviceCredential);

  QCoro::Task<CaptureDecision> resolve(CancellationToken token, QString clientRequestId,
                                       QString locale, CaptureReferenceTime reference,
                                       QString transcript) override;

  // The request body, keys in the service's order.
  static nlohmann::ordered_json requestBody(const QString& clientRequestId, const QString& locale,
                                            const CaptureReferenceTime& reference,
                                            const QString& transcript);

 private:
  ApiClient& client_;
  DeviceCredential deviceCredential_;
};

}  // namespace orvane
