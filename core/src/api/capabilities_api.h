#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/capabilities_response.h"

namespace orvane {

class ApiClient;

// Asks which server features are available.
class CapabilitiesApi {
 public:
  explicit CapabilitiesApi(ApiClient& client) : client_(client) {}

  // GET api/client/v1/capabilities with the device credential.
  QCoro::Task<CapabilitiesResponse> fetch(QString deviceCredential);
  // The same without a credential, before any sign-in (the start-up version check).
  QCoro::Task<CapabilitiesResponse> fetchPublic();

 private:
  ApiClient& client_;
};

}  // namespace orvane
