#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/diagnostic_event.h"

namespace orvane {

class ApiClient;

// Posts one diagnostic event with the device credential.
class DiagnosticEventApi {
 public:
  explicit DiagnosticEventApi(ApiClient& client) : client_(client) {}

  // POST api/client/v1/diagnostic-events; the answer body is checked, not read.
  QCoro::Task<void> submit(QString deviceCredential, DiagnosticEvent event);

 private:
  ApiClient& client_;
};

}  // namespace orvane
