#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/api/capabilities_response.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

class ApiClient;

// Asks which server features are available.
class CapabilitiesApi {
 public:
  explicit CapabilitiesApi(ApiClient& client) : client_(client) {}

  // GET api/client/v1/capabilities with the device credential; cancelling the token aborts it.
  QCoro::Task<CapabilitiesResponse> fetch(
      QString deviceCredential, std::optional<CancellationToken> cancellation = std::nullopt);
  // The same without a credential, before any sign-in (the start-up version check).
  QCoro::Task<CapabilitiesResponse> fetchPublic();

 private:
  ApiClient& client_;
};

}  // namespace orvane
