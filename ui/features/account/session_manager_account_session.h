/*
 * Declares the account facade for a runtime that has a session manager. It pairs a reference to
 * that manager with a factory for browsers, and overrides the AccountSession operations so that
 * callers can work with the base type alone. Most operations return a QCoro task to await, while
 * the cancels and the state read are plain calls.
 */
#pragma once

#include <functional>
#include <memory>

#include "ui/kit/state/account_session.h"

namespace orvane {

// Forward declarations are enough here, since only a reference and a factory signature use these
// types. Code that destroys a GoogleAuthBrowser needs its full definition.
class GoogleAuthBrowser;
class SessionManager;

// The account facade over the runtime's session manager (which must outlive it): every
// operation forwards; each Google attempt gets a new browser from the factory.
class SessionManagerAccountSession final : public AccountSession {
  Q_OBJECT

 public:
  using BrowserFactory = std::function<std::unique_ptr<GoogleAuthBrowser>()>;

  SessionManagerAccountSession(SessionManager& sessions, BrowserFactory browsers,
                               QObject* parent = nullptr);

  // Tells this facade apart from UnavailableAccountSession, which answers false.
  bool hasSessionManager() const override { return true; }
  SessionState state() const override;

  QCoro::Task<AuthProviders> authProviders() override;
  QCoro::Task<void> startLogin(QString phone, QString inviteCode) override;
  QCoro::Task<void> resendLoginCode() override;
  QCoro::Task<void> verifyLogin(QString code) override;
  QCoro::Task<void> retrySavingSignIn() override;
  void cancelLogin() override;
  QCoro::Task<LoginChallengeIssued> startReauth() override;
  QCoro::Task<void> verifyReauth(QString code) override;
  QCoro::Task<LoginChallengeIssued> startPhoneBinding(QString phone) override;
  QCoro::Task<UserProfile> verifyPhoneBinding(QString code) override;
  void cancelPhoneBinding() override;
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

 private:
  SessionManager& sessions_;
  // Called once for each signInWithGoogle, which owns the browser it gets back.
  BrowserFactory browsers_;
};

}  // namespace orvane
