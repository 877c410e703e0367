#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/api/login_challenge_issued.h"
#include "core/src/api/reauthentication_result.h"
#include "core/src/api/user_profile.h"
#include "core/src/api/user_session_issued.h"

namespace orvane {

class ApiClient;

// Sign-in by one-time code, session refresh and logout, re-authentication and phone binding.
// One request per operation; retries and error handling belong to the caller.
class AuthApi {
 public:
  explicit AuthApi(ApiClient& client) : client_(client) {}

  QCoro::Task<LoginChallengeIssued> createChallenge(QString clientInstanceId, QString phone);
  // "invite_code" is sent trimmed, and only when that leaves text.
  QCoro::Task<UserSessionIssued> verifyChallenge(QString challengeId, QString clientInstanceId,
                                                 QString inviteCode, QString otp);
  QCoro::Task<UserSessionIssued> refreshSession(QString refreshToken);
  QCoro::Task<void> logout(QString refreshToken);
  QCoro::Task<LoginChallengeIssued> createReauthChallenge(QString accessToken,
                                                          QString clientInstanceId);
  QCoro::Task<ReauthenticationResult> verifyReauthChallenge(QString accessToken,
                                                            QString challengeId, QString otp);
  QCoro::Task<LoginChallengeIssued> createPhoneBinding(QString accessToken,
                                                       QString clientInstanceId, QString phone);
  QCoro::Task<UserProfile> verifyPhoneBinding(QString accessToken, QString challengeId,
                                              QString clientInstanceId, QString otp);

 private:
  ApiClient& client_;
};

}  // namespace orvane
