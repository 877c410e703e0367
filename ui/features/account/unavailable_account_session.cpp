/*
 * Answers account calls when no account service stands behind them. The failing actions share one
 * error, while the look-ups finish normally with an empty or default result. The errors are thrown
 * inside coroutines, so they are stored in the returned task and surface when the caller awaits
 * it, not at the call.
 */
#include "ui/features/account/unavailable_account_session.h"

#include "core/src/api/api_exception.h"

namespace orvane {

namespace {

// Builds a new exception for each throw, so the failing actions report the same error and text.
ApiException notSignedIn() {
  return ApiException::notSignedIn(QStringLiteral("not signed in"));
}

}  // namespace

QCoro::Task<AuthProviders> UnavailableAccountSession::authProviders() {
  co_return AuthProviders{};
}

QCoro::Task<void> UnavailableAccountSession::startLogin(QString, QString) {
  throw notSignedIn();
  // Never reached, but it makes the function a coroutine. Without it the throw would leave
  // startLogin at the call, before a task exists to carry it. The same holds for the co_return
  // after each throw below.
  co_return;
}

QCoro::Task<void> UnavailableAccountSession::resendLoginCode() {
  throw notSignedIn();
  co_return;
}

QCoro::Task<void> UnavailableAccountSession::verifyLogin(QString) {
  throw notSignedIn();
  co_return;
}

QCoro::Task<void> UnavailableAccountSession::retrySavingSignIn() {
  throw notSignedIn();
  co_return;
}

QCoro::Task<void> UnavailableAccountSession::retryDeviceRegistration() {
  throw notSignedIn();
  co_return;
}

QCoro::Task<void> UnavailableAccountSession::signInWithGoogle(QString, QString) {
  throw notSignedIn();
  co_return;
}

QCoro::Task<LoginChallengeIssued> UnavailableAccountSession::startReauth() {
  throw notSignedIn();
  // Names a value only because the task's result type is not void.
  co_return LoginChallengeIssued{};
}

QCoro::Task<void> UnavailableAccountSession::verifyReauth(QString) {
  throw notSignedIn();
  co_return;
}

QCoro::Task<LoginChallengeIssued> UnavailableAccountSession::startPhoneBinding(QString) {
  throw notSignedIn();
  co_return LoginChallengeIssued{};
}

QCoro::Task<UserProfile> UnavailableAccountSession::verifyPhoneBinding(QString) {
  throw notSignedIn();
  co_return UserProfile{};
}

// Having no avatar is an ordinary answer here, not a failure.
QCoro::Task<std::optional<AvatarImage>> UnavailableAccountSession::fetchAvatar() {
  co_return std::nullopt;
}

QCoro::Task<UserProfile> UnavailableAccountSession::uploadAvatar(QByteArray, QString) {
  throw notSignedIn();
  co_return UserProfile{};
}

QCoro::Task<UserProfile> UnavailableAccountSession::deleteAvatar() {
  throw notSignedIn();
  co_return UserProfile{};
}

QCoro::Task<UserProfile> UnavailableAccountSession::updateDisplayName(QString) {
  throw notSignedIn();
  co_return UserProfile{};
}

QCoro::Task<DeletionRequest> UnavailableAccountSession::createDeletionRequest() {
  throw notSignedIn();
  co_return DeletionRequest{};
}

QCoro::Task<void> UnavailableAccountSession::loadMyInviteCode() {
  co_return;
}

// The code is not looked at: every input gets the same default-constructed result.
QCoro::Task<InviteValidateResult> UnavailableAccountSession::validateInviteCode(QString) {
  co_return InviteValidateResult{};
}

}  // namespace orvane
