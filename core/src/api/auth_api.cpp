/*
 * Turns each sign-in, session, re-authentication and phone-binding operation into one POST through
 * the shared ApiClient. A method builds a JSON body, picks no credential or the access token, and
 * names the fromJson function that reads the answer. The create methods start a challenge, and the
 * matching verify methods take a challenge id together with the one-time code. Parameters are
 * taken by value so that they live in the coroutine frame; a reference to a caller's temporary
 * could dangle once the call suspends. The client is held by reference and must outlive the calls.
 */
#include "core/src/api/auth_api.h"

#include "core/src/api/api_client.h"
#include "core/src/api/path_segment.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// The remaining options keep their defaults: no cancellation token, no idempotency key and the
// 60-second timeout.
ApiRequestOptions withBody(nlohmann::ordered_json body) {
  ApiRequestOptions options;
  options.body = std::move(body);
  return options;
}

}  // namespace

QCoro::Task<LoginChallengeIssued> AuthApi::createChallenge(QString clientInstanceId,
                                                           QString phone) {
  // The JSON library reads a list of pairs that each start with a string as an object, so this
  // gives two named fields.
  auto options = withBody({{"phone", phone}, {"client_instance_id", clientInstanceId}});
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/auth/challenges"), ApiAuth::none(),
      &LoginChallengeIssued::fromJson, std::move(options));
}

QCoro::Task<UserSessionIssued> AuthApi::verifyChallenge(QString challengeId,
                                                        QString clientInstanceId,
                                                        QString inviteCode, QString otp) {
  nlohmann::ordered_json body{{"otp", otp}, {"client_instance_id", clientInstanceId}};
  // An invite code of " AB12 " is sent as "AB12"; one of only spaces leaves the field out
  // altogether, rather than sending it empty.
  if (const QString invite = inviteCode.trimmed(); !invite.isEmpty())
    body["invite_code"] = invite;
  auto options = withBody(std::move(body));
  // The challenge id goes through pathSegment before it joins the path, as in the other two verify
  // methods.
  co_return co_await client_.request(QStringLiteral("POST"),
                                     QStringLiteral("api/client/v1/auth/challenges/") +
                                         pathSegment(challengeId) + QStringLiteral("/verify"),
                                     ApiAuth::none(), &UserSessionIssued::fromJson,
                                     std::move(options));
}

// The refresh token in the body is what proves the session, so no access token is needed. The
// answer has the same type as that of a completed sign-in.
QCoro::Task<UserSessionIssued> AuthApi::refreshSession(QString refreshToken) {
  // Both pairs of braces are needed: the outer list holds one name-value pair and becomes an
  // object, while a single pair of braces would make an array of two strings.
  auto options = withBody({{"refresh_token", refreshToken}});
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/auth/sessions/refresh"),
      ApiAuth::none(), &UserSessionIssued::fromJson, std::move(options));
}

// No answer value is returned, and nothing held locally is cleared here; dropping stored tokens is
// up to the caller.
QCoro::Task<void> AuthApi::logout(QString refreshToken) {
  nlohmann::ordered_json body{{"refresh_token", refreshToken}};
  co_await client_.requestVoid(QStringLiteral("api/client/v1/auth/sessions/logout"),
                               ApiAuth::none(), std::move(body));
}

// No phone number is sent; the access token is what ties the request to a user.
QCoro::Task<LoginChallengeIssued> AuthApi::createReauthChallenge(QString accessToken,
                                                                 QString clientInstanceId) {
  auto options = withBody({{"client_instance_id", clientInstanceId}});
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/auth/reauthentication-challenges"),
      ApiAuth::access(std::move(accessToken)), &LoginChallengeIssued::fromJson, std::move(options));
}

// Unlike the other two verify methods, this one sends the one-time code alone, without the client
// instance id.
QCoro::Task<ReauthenticationResult> AuthApi::verifyReauthChallenge(QString accessToken,
                                                                   QString challengeId,
                                                                   QString otp) {
  auto options = withBody({{"otp", otp}});
  co_return co_await client_.request(
      QStringLiteral("POST"),
      QStringLiteral("api/client/v1/auth/reauthentication-challenges/") + pathSegment(challengeId) +
          QStringLiteral("/verify"),
      ApiAuth::access(std::move(accessToken)), &ReauthenticationResult::fromJson,
      std::move(options));
}

// Posts the same two fields as createChallenge; the path and the access token set the two
// operations apart.
QCoro::Task<LoginChallengeIssued> AuthApi::createPhoneBinding(QString accessToken,
                                                              QString clientInstanceId,
                                                              QString phone) {
  auto options = withBody({{"phone", phone}, {"client_instance_id", clientInstanceId}});
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/me/phone-binding-challenges"),
      ApiAuth::access(std::move(accessToken)), &LoginChallengeIssued::fromJson, std::move(options));
}

// The answer is read as a user profile, not as an issued session as in verifyChallenge.
QCoro::Task<UserProfile> AuthApi::verifyPhoneBinding(QString accessToken, QString challengeId,
                                                     QString clientInstanceId, QString otp) {
  auto options = withBody({{"otp", otp}, {"client_instance_id", clientInstanceId}});
  co_return co_await client_.request(QStringLiteral("POST"),
                                     QStringLiteral("api/client/v1/me/phone-binding-challenges/") +
                                         pathSegment(challengeId) + QStringLiteral("/verify"),
                                     ApiAuth::access(std::move(accessToken)),
                                     &UserProfile::fromJson, std::move(options));
}

}  // namespace orvane
