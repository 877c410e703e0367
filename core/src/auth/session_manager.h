#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/api/account_api.h"
#include "core/src/api/api_auth.h"
#include "core/src/api/auth_api.h"
#include "core/src/api/consent_api.h"
#include "core/src/api/content_collection_api.h"
#include "core/src/api/content_dek.h"
#include "core/src/api/device_api.h"
#include "core/src/api/device_registration.h"
#include "core/src/api/diagnostic_event.h"
#include "core/src/api/diagnostic_event_api.h"
#include "core/src/api/invite_api.h"
#include "core/src/auth/client_identity.h"
#include "core/src/auth/google_auth_api.h"
#include "core/src/auth/session_state.h"
#include "core/src/auth/upload_prerequisites.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/shared_task.h"

namespace orvane {

class ApiClient;
class Clock;
class NetworkNotices;
class Scheduler;
class SecureStore;
class SettingsStore;
class SystemInfo;

// The one holder of the user's account session. Runs the sign-in flows, keeps the access token
// in memory and the long-lived secrets (refresh token, device credential, content key) in the
// keychain, refreshes the session, reacts to unauthorised answers, signs out, and publishes a
// SessionState snapshot on `stateChanged` after every change.
//
// Everything runs on the event loop, without locks. Stale results are voided by generation
// counters read before each request and compared before its result is applied; a refresh, a
// device registration and a content-key fetch are each shared by concurrent callers.
class SessionManager : public QObject {
  Q_OBJECT

 public:
  // False once the manager is destroyed; its coroutines, which the request layer may still
  // resume afterwards (it fails requests in flight when it goes), check it after every await.
  using Alive = std::shared_ptr<bool>;

  // A refused device registration is tried again after this, doubling up to the longest wait.
  static constexpr Millis kFirstDeviceRetry{30'000};
  static constexpr Millis kLongestDeviceRetry{1'800'000};
  // A restore at start that could not reach the service is tried again after this, doubling
  // up to the longest wait, and at once when another request of the service succeeds or the
  // network comes up. The account page says meanwhile that the account comes back: a person
  // looking at it waits no longer than the longest wait.
  static constexpr Millis kFirstRestoreRetry{5'000};
  static constexpr Millis kLongestRestoreRetry{10'000};

  SessionManager(ApiClient& client, const Clock& clock, Scheduler& scheduler,
                 SecureStore& secureStore, SettingsStore& settings, const SystemInfo& systemInfo,
                 ClientIdentity::IdSource newId = {});
  ~SessionManager() override;

  SessionState state() const { return state_; }
  bool isSignedIn() const { return state_.isSignedIn(); }
  ClientIdentity& identity() { return identity_; }

  // Phone sign-in by one-time code.
  QCoro::Task<void> startLogin(QString phone, QString inviteCode);
  QCoro::Task<void> resendLoginCode();
  QCoro::Task<void> verifyLogin(QString code);
  // Stores the session of an accepted code whose storing failed (`signInUnsaved`) once more;
  // without one it fails with "failureSignInNeedsNewCode".
  QCoro::Task<void> retrySavingSignIn();
  void cancelLogin();

  // Google in the default browser; `purpose` is "login", "link" or "reauthenticate".
  QCoro::Task<void> authenticateGoogle(GoogleAuthBrowser& browser, QString inviteCode = {},
                                       QString purpose = QStringLiteral("login"));
  QCoro::Task<AuthProviders> authProviders();

  QCoro::Task<LoginChallengeIssued> startReauth();
  QCoro::Task<void> verifyReauth(QString code);
  QCoro::Task<LoginChallengeIssued> startPhoneBinding(QString phone);
  QCoro::Task<UserProfile> verifyPhoneBinding(QString code);
  void cancelPhoneBinding();

  // Once at start: signs in again from the stored refresh token when there is one. When the
  // service cannot be reached, the stored session is kept and tried again later (see above).
  QCoro::Task<void> restoreIfPossible();
  QCoro::Task<void> refreshSession();
  // The request layer's listener for 401 answers to requests that carried a token.
  void handleUnauthorized(const ApiAuth& refused);
  // The request layer's listener for answers with a success status: the service can be
  // reached, so a restore that waits for it runs now.
  void handleServiceReached();
  // Listens to the desktop's network notices until dispose: a restore that waits for the
  // service is tried once at each notice that the network came up.
  void followNetwork(NetworkNotices& notices);
  QCoro::Task<void> signOut();
  QCoro::Task<QString> validAccessToken();

  QCoro::Task<UserProfile> updateDisplayName(QString displayName);
  QCoro::Task<UserProfile> uploadAvatar(QByteArray png);
  QCoro::Task<UserProfile> deleteAvatar();
  QCoro::Task<std::optional<AvatarImage>> fetchAvatar();
  QCoro::Task<DeletionRequest> createDeletionRequest();
  QCoro::Task<void> loadMyInviteCode();
  QCoro::Task<InviteValidateResult> validateInviteCode(QString code);

  // The device, consents, content key and diagnostic events. Without a stored credential, a
  // device the service refused fails at once with "failureDeviceNotRegistered" until its
  // back-off ends (or an explicit retry), instead of registering before every call.
  QCoro::Task<QString> validDeviceCredential();
  QCoro::Task<void> registerDeviceIfNeeded();
  // Registers now while signed in, whatever the back-off. Never fails: a failure is logged and
  // kept in the state for the screens.
  QCoro::Task<void> retryDeviceRegistration();
  DeviceRegistration deviceRegistration();
  QCoro::Task<void> refreshConsent();
  QCoro::Task<void> setContentCollectionConsent(bool granted);
  QCoro::Task<void> setDiagnosticsConsent(bool granted);
  QCoro::Task<ContentDek> contentEncryptionKey();
  QCoro::Task<UploadPrerequisites> uploadPrerequisites();
  // Never fail.
  QCoro::Task<void> submitDiagnostic(QString eventType, std::optional<qint64> durationMs,
                                     QMap<QString, double> numericMetadata,
                                     std::optional<QString> safeErrorCode);
  QCoro::Task<void> submitDiagnosticEvent(DiagnosticEvent event);

  // Voids running sign-ins and stops publishing.
  void dispose();

 signals:
  void stateChanged(const orvane::SessionState& state);

 private:
  // Ends a coroutine that resumed after its manager was destroyed, before it touches anything
  // of it (a cancelled transport failure).
  static void ensureAlive(const Alive& alive);
  QCoro::Task<void> doRefresh();
  QCoro::Task<void> restoreStoredSession();
  void retryRestoreLater(quint64 generation);
  void retryRestoreNow();
  void dropRestoreRetry();
  void handleNetworkUp();
  void stopFollowingNetwork();
  QCoro::Task<void> adoptSession(UserSessionIssued issued, quint64 generation,
                                 std::function<bool()> isCurrent = {});
  QCoro::Task<void> finishLogin(UserSessionIssued issued, quint64 generation);
  QCoro::Task<void> runUnauthorizedCheck(ApiAuth refused, quint64 checkId);
  QCoro::Task<void> expireSession();
  QCoro::Task<void> clearLocalSession();
  QCoro::Task<void> logoutQuietly(QString refreshToken);
  QCoro::Task<void> removeSecret(QString key);
  // A secret read whose keychain failure is logged and marked rather than thrown.
  struct SecretRead {
    std::optional<QString> value;
    bool failed = false;
  };
  QCoro::Task<SecretRead> readSecretLogged(QString key, LogLevel level, QString what);
  // Callers hand a step over as a named variable, moved: GCC 12 destroys a lambda converted to
  // a Step inside a co_await expression twice (its captured alive token with it).
  using Step = std::function<QCoro::Task<void>()>;
  QCoro::Task<bool> runLogged(Step step, LogLevel level, QString what);
  QCoro::Task<void> runSignInStep(Step step, std::function<void()> beforeShowing = {});
  QCoro::Task<UserProfile> changeProfile(
      std::function<QCoro::Task<UserProfile>(QString accessToken)> change);
  void cancelGoogleBrowser();
  void failStep(const std::exception_ptr& error);
  void notify();

  QCoro::Task<void> doRegisterDevice();
  QCoro::Task<DeviceRegistered> postRegistration(QString accessToken);
  void registrationFailed(const std::exception_ptr& failure);
  QCoro::Task<void> registerAgain();
  void resetDeviceRetry();
  // The device record of the last registration, kept for the next start.
  void storeDevice(const Device& device);
  std::optional<Device> storedDevice() const;
  void dropUnsavedSignIn();
  QCoro::Task<ContentDek> fetchContentKey();
  void storeConsent();
  QString appVersion() const;

  ApiClient& client_;
  const Clock& clock_;
  Scheduler& scheduler_;
  SecureStore& secureStore_;
  SettingsStore& settings_;
  const SystemInfo& systemInfo_;
  ClientIdentity identity_;
  AuthApi authApi_;
  AccountApi accountApi_;
  InviteApi inviteApi_;
  DeviceApi deviceApi_;
  ConsentApi consentApi_;
  DiagnosticEventApi diagnosticEventApi_;
  ContentCollectionApi contentCollectionApi_;
  GoogleAuthApi googleAuthApi_;

  SessionState state_;
  std::optional<QString> accessToken_;  // memory only
  Instant accessExpiresAt_;
  std::optional<ContentDek> cachedContentKey_;
  GoogleAuthBrowser* activeGoogleBrowser_ = nullptr;
  std::optional<QString> reauthChallengeId_;
  std::optional<QString> phoneBindingChallengeId_;

  quint64 sessionGeneration_ = 0;
  quint64 loginGeneration_ = 0;
  quint64 phoneBindingGeneration_ = 0;
  quint64 contentKeyGeneration_ = 0;

  // Single flight; replaced (not awaited) when the local session is cleared, so that later
  // callers start afresh while earlier callers still get their own result.
  std::unique_ptr<SharedTask<void>> pendingRefresh_;
  std::unique_ptr<SharedTask<void>> pendingDeviceRegistration_;
  std::unique_ptr<SharedTask<ContentDek>> pendingContentKey_;
  std::optional<quint64> pendingUnauthorizedCheck_;
  // The back-off of a failed device registration: the timer of the next attempt, the failures
  // in a row, and whether calls are held back until then (a refusal, not an unreachable service).
  TaskSlot deviceRetry_;
  int deviceFailures_ = 0;
  bool deviceRefused_ = false;
  // A session the service issued for an accepted code, kept while the keychain could not
  // store it, with the session generation it belongs to.
  struct UnsavedSignIn {
    UserSessionIssued issued;
    quint64 generation;
  };
  std::optional<UnsavedSignIn> unsavedSignIn_;
  // A restore that could not reach the service: the timer of the next attempt, the session
  // generation it belongs to while it waits, the failures in a row, and an attempt under way.
  TaskSlot restoreRetry_;
  std::optional<quint64> restoreWaiting_;
  int restoreFailures_ = 0;
  bool restoreRunning_ = false;
  NetworkNotices* network_ = nullptr;
  quint64 nextCheckId_ = 0;
  std::optional<Instant> lastUnauthorizedCheckAt_;

  bool disposed_ = false;
  Logger log_{QStringLiteral("orvane.auth")};
  Alive alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
