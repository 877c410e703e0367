#pragma once

#include "ui/kit/state/account_session.h"

namespace orvane {

// The account facade of a runtime without an account service: always signed out, no sign-in
// methods; every account action fails with the not-signed-in error, the look-ups answer
// nothing, and the cancels and the invite-code load do nothing. It never changes.
class UnavailableAccountSession final : public AccountSession {
  Q_OBJECT

 public:
  using AccountSession::AccountSession;

  bool hasSessionManager() const override { return false; }
  SessionState state() const override { return SessionState{}; }

  QCoro::Task<AuthProviders> authProviders() override;
  QCoro::Task<void> startLogin(QString phone, QString inviteCode) override;
  QCoro::Task<void> resendLoginCode() override;
  QCoro::Task<void> verifyLogin(QString code) override;
  QCoro::Task<void> retrySavingSignIn() override;
  void cancelLogin() override {}
  QCoro::Task<LoginChallengeIssued> startReauth() override;
  QCoro::Task<void> verifyReauth(QString code) override;
  QCoro::Task<LoginChallengeIssued> startPhoneBinding(QString phone) override;
  QCoro::Task<UserProfile> verifyPhoneBinding(QString code) override;
  void cancelPhoneBinding() override {}
  QCoro::Task<std::optional<AvatarImage>> fetchAvatar() override;
  QCoro::Task<UserProfile> uploadAvatar(QByteArray bytes, QString contentType) override;
  QCoro::Task<UserProfile> deleteAvatar() override;
  QCoro::Task<UserProfile> updateDisplayName(QString name) override;
  QCoro::Task<DeletionRequest> createDeletionRequest() override;
  QCoro::Task<void> loadMyInviteCode() override;
  QCoro::Task<InviteValidateResult> validateInviteCode(QString code) override;
  QCoro::Task<void> retryDeviceRegistration() override;

 protected:
  QCoro::Task<void> signInWithGoogle(QString inviteCode, QString purpose) override;
};

}  // namespace orvane
