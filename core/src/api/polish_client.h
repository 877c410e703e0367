#pragma once

#include <QCoroTask>

#include "core/src/api/polish_request.h"
#include "core/src/api/polish_result.h"

namespace orvane {

// Polishes a text on the service.
class PolishClient {
 public:
  virtual ~PolishClient() = default;
  virtual QCoro::Task<PolishResult> polish(PolishRequest request) = 0;
};

}  // namespace orvane
