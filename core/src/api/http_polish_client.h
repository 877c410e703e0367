#pragma once

#include <chrono>

#include "core/src/api/device_credential_source.h"
#include "core/src/api/polish_client.h"

namespace orvane {

class ApiClient;

// POST api/client/v1/text/polish with the device credential, the request id as idempotency
// key and a time-out of its own. A credential that cannot be obtained ends the call before
// any request.
class HttpPolishClient final : public PolishClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{12'000};

  HttpPolishClient(ApiClient& client, DeviceCredentialSource credential,
                   std::chrono::milliseconds timeout = kDefaultTimeout)
      : client_(client), credential_(std::move(credential)), timeout_(timeout) {}

  QCoro::Task<PolishResult> polish(PolishRequest request) override;

 private:
  ApiClient& client_;
  DeviceCredentialSource credential_;
  std::chrono::milliseconds timeout_;
};

}  // namespace orvane
