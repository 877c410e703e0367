/*
 * Passes account calls on to a SessionManager and relays its change signal back. Nothing is cached
 * here: a listener that gets stateChanged reads the current state through state(), which asks the
 * manager again. The plain forwarders are not coroutines themselves; they hand back the manager's
 * own task, so its result or exception reaches the awaiting caller directly. Google sign-in
 * differs, because it must own a browser until the manager's task ends.
 */
#include "ui/features/account/session_manager_account_session.h"

#include "core/src/auth/google_auth_browser.h"
#include "core/src/auth/session_manager.h"

namespace orvane {

SessionManagerAccountSession::SessionManagerAccountSession(SessionManager& sessions,
                                                           BrowserFactory browsers, QObject* parent)
    : AccountSession(parent), sessions_(sessions), browsers_(std::move(browsers)) {
  // Signal to signal, with this as the receiver: Qt drops the connection when either object is
  // destroyed.
  connect(&sessions_, &SessionManager::stateChanged, this, &AccountSession::stateChanged);
}

SessionState SessionManagerAccountSession::state() const {
  return sessions_.state();
}

QCoro::Task<AuthProviders> SessionManagerAccountSession::authProviders() {
  return sessions_.authProviders();
}

QCoro::Task<void> SessionManagerAccountSession::startLogin(QString phone, QString inviteCode) {
  return sessions_.startLogin(std::move(phone), std::move(inviteCode));
}

QCoro::Task<void> SessionManagerAccountSession::resendLoginCode() {
  return sessions_.resendLoginCode();
}

QCoro::Task<void> SessionManagerAccountSession::verifyLogin(QString code) {
  return sessions_.verifyLogin(std::move(code));
}

QCoro::Task<void> SessionManagerAccountSession::retrySavingSignIn() {
  return sessions_.retrySavingSignIn();
}

QCoro::Task<void> SessionManagerAccountSession::retryDeviceRegistration() {
  return sessions_.retryDeviceRegistration();
}

void SessionManagerAccountSession::cancelLogin() {
  sessions_.cancelLogin();
}

// A coroutine, unlike the other forwarders, so that the browser stays in its frame across the
// await. The factory must return a browser, never null, since the pointer is dereferenced.
QCoro::Task<void> SessionManagerAccountSession::signInWithGoogle(QString inviteCode,
                                                                 QString purpose) {
  // The browser lives as long as its attempt.
  const std::unique_ptr<GoogleAuthBrowser> browser = browsers_();
  // The manager gets only a reference to the browser, so this frame has to stay suspended until
  // the task completes. Returning the task directly would destroy the browser at the return.
  auto signingIn =
      sessions_.authenticateGoogle(*browser, std::move(inviteCode), std::move(purpose));
  co_await signingIn;
}

QCoro::Task<LoginChallengeIssued> SessionManagerAccountSession::startReauth() {
  return sessions_.startReauth();
}

QCoro::Task<void> SessionManagerAccountSession::verifyReauth(QString code) {
  return sessions_.verifyReauth(std::move(code));
}

QCoro::Task<LoginChallengeIssued> SessionManagerAccountSession::startPhoneBinding(QString phone) {
  return sessions_.startPhoneBinding(std::move(phone));
}

QCoro::Task<UserProfile> SessionManagerAccountSession::verifyPhoneBinding(QString code) {
  return sessions_.verifyPhoneBinding(std::move(code));
}

void SessionManagerAccountSession::cancelPhoneBinding() {
  sessions_.cancelPhoneBinding();
}

QCoro::Task<std::optional<AvatarImage>> SessionManagerAccountSession::fetchAvatar() {
  return sessions_.fetchAvatar();
}

// The content type is ignored: only the bytes reach the manager.
QCoro::Task<UserProfile> SessionManagerAccountSession::uploadAvatar(QByteArray bytes, QString) {
  return sessions_.uploadAvatar(std::move(bytes));
}

QCoro::Task<UserProfile> SessionManagerAccountSession::deleteAvatar() {
  return sessions_.deleteAvatar();
}

QCoro::Task<UserProfile> SessionManagerAccountSession::updateDisplayName(QString name) {
  return sessions_.updateDisplayName(std::move(name));
}

QCoro::Task<DeletionRequest> SessionManagerAccountSession::createDeletionRequest() {
  return sessions_.createDeletionRequest();
}

QCoro::Task<void> SessionManagerAccountSession::loadMyInviteCode() {
  return sessions_.loadMyInviteCode();
}

QCoro::Task<InviteValidateResult> SessionManagerAccountSession::validateInviteCode(QString code) {
  return sessions_.validateInviteCode(std::move(code));
}

}  // namespace orvane
