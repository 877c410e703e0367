#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/consent_status.h"
#include "core/src/api/consent_status_list.h"

namespace orvane {

class ApiClient;

// Reads and sets the user's consents (content collection, diagnostics metrics) with the device
// credential.
class ConsentApi {
 public:
  explicit ConsentApi(ApiClient& client) : client_(client) {}

  // GET api/client/v1/consents.
  QCoro::Task<ConsentStatusList> list(QString deviceCredential);
  // PUT api/client/v1/consents/content-collection.
  QCoro::Task<ConsentStatus> setContentCollectionConsent(QString deviceCredential, bool granted,
                                                         QString policyVersion);
  // PUT api/client/v1/consents/diagnostics-metrics, always with the policy version "1".
  QCoro::Task<ConsentStatus> setDiagnosticsConsent(QString deviceCredential, bool granted);

 private:
  QCoro::Task<ConsentStatus> put(QString path, QString deviceCredential, bool granted,
                                 QString policyVersion);

  ApiClient& client_;
};

}  // namespace orvane
