#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "core/src/api/avatar_image.h"
#include "core/src/api/deletion_request.h"
#include "core/src/api/invite_validate_result.h"
#include "core/src/api/login_challenge_issued.h"
#include "core/src/api/user_profile.h"
#include "core/src/auth/auth_providers.h"
#include "core/src/auth/session_state.h"

namespace orvane {

// The account as the sign-in and account screens see it. Failures of the session pass through
// unchanged; the facade logs nothing of its own (phone numbers, codes and tokens stay out of
// the log). `stateChanged` carries every snapshot the session publishes, as published.
class AccountSession : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~AccountSession() override = default;

  // Whether a session manager stands behind the facade.
  virtual bool hasSessionManager() const = 0;
  virtual SessionState state() const = 0;

  virtual QCoro::Task<AuthProviders> authProviders() = 0;
  virtual QCoro::Task<void> startLogin(QString phone, QString inviteCode) = 0;
  virtual QCoro::Task<void> resendLoginCode() = 0;
  virtual QCoro::Task<void> verifyLogin(QString code) = 0;
  // Stores an accepted code's session again after the keychain failed (`signInUnsaved`).
  virtual QCoro::Task<void> retrySavingSignIn() = 0;
  virtual void cancelLogin() = 0;
  // Google sign-in in the default browser, each attempt with a browser of its own; `purpose`
  // is "login", "link" or "reauthenticate".
  QCoro::Task<void> authenticateGoogle(QString inviteCode = {},
                                       QString purpose = QStringLiteral("login")) {
    return signInWithGoogle(std::move(inviteCode), std::move(purpose));
  }
  virtual QCoro::Task<LoginChallengeIssued> startReauth() = 0;
  virtual QCoro::Task<void> verifyReauth(QString code) = 0;
  virtual QCoro::Task<LoginChallengeIssued> startPhoneBinding(QString phone) = 0;
  virtual QCoro::Task<UserProfile> verifyPhoneBinding(QString code) = 0;
  virtual void cancelPhoneBinding() = 0;
  virtual QCoro::Task<std::optional<AvatarImage>> fetchAvatar() = 0;
  // The image always goes as PNG, whatever `contentType` says.
  virtual QCoro::Task<UserProfile> uploadAvatar(QByteArray bytes, QString contentType) = 0;
  virtual QCoro::Task<UserProfile> deleteAvatar() = 0;
  virtual QCoro::Task<UserProfile> updateDisplayName(QString name) = 0;
  virtual QCoro::Task<DeletionRequest> createDeletionRequest() = 0;
  // The code arrives with the next snapshot.
  virtual QCoro::Task<void> loadMyInviteCode() = 0;
  virtual QCoro::Task<InviteValidateResult> validateInviteCode(QString code) = 0;
  // Registers this device now, whatever the back-off of an earlier failure; a failure shows in
  // the state's `deviceRegistrationError`.
  virtual QCoro::Task<void> retryDeviceRegistration() = 0;

 signals:
  void stateChanged(const orvane::SessionState& state);

 protected:
  virtual QCoro::Task<void> signInWithGoogle(QString inviteCode, QString purpose) = 0;
};

}  // namespace orvane
