#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/invite_validate_result.h"
#include "core/src/api/my_invite_code.h"

namespace orvane {

class ApiClient;

// The user's own invite code and the validation of a code before sign-in.
class InviteApi {
 public:
  explicit InviteApi(ApiClient& client) : client_(client) {}

  QCoro::Task<MyInviteCode> myCode(QString accessToken);
  // A code that is blank after trimming is answered "not valid" without a request.
  QCoro::Task<InviteValidateResult> validate(QString clientInstanceId, QString code);

 private:
  ApiClient& client_;
};

}  // namespace orvane
