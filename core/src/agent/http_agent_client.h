#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

#include "core/src/agent/agent_client.h"

namespace orvane {

class ApiClient;

// The agent client over the service's event stream "api/client/v1/agent/respond". Every event
// is checked strictly: an answer arrives whole and consistent, or the request fails.
class HttpAgentClient final : public AgentClient {
 public:
  // Yields the current device credential; its failure fails the request before anything is sent.
  using DeviceCredential = std::function<QCoro::Task<QString>()>;

  static constexpr std::chrono::milliseconds kTimeout{110'000};

  // `api` must outlive the client.
  HttpAgentClient(ApiClient& api, DeviceCredential deviceCredential);

  QCoro::Task<void> respond(AgentRequest request, CancellationToken cancellation,
                            EventHandler onEvent, bool replayOnly) override;

 private:
  ApiClient& api_;
  DeviceCredential deviceCredential_;
};

}  // namespace orvane
