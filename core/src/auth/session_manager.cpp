/*
 * Carries a user from a phone code or Google to a signed-in session, keeps its tokens fresh, and
 * tears it down on sign-out, expiry or account deletion. Both sign-in paths go through
 * adoptSession, which puts the refresh token in the keychain and the access token in memory, and
 * then finishLogin, which publishes the user. Calls that need a token get it from
 * validAccessToken, which refreshes an expired one. Other work can run during an await, so methods
 * compare generation counters read before it with the current ones, and check a shared alive flag
 * before they touch members again.
 */
#include "core/src/auth/session_manager.h"

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/api/transport_error.h"
#include "core/src/auth/keychain_items.h"
#include "core/src/auth/session_error_message.h"
#include "core/src/ports/secure_store.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

// Least time between the starts of two session checks set off by refused requests: 30,000,000
// microseconds, or 30 seconds.
constexpr std::chrono::microseconds kUnauthorizedCheckInterval{30'000'000};

ApiException notSignedIn() {
  return ApiException::notSignedIn(QStringLiteral("not signed in"));
}

ApiException googleCancelled() {
  return ApiException::transport(QStringLiteral("Google sign-in cancelled"), true);
}

// Reads an object that the service already answered (decodeJsonBody's rule for a read body).
template <typename FromJson>
auto readAnswer(const nlohmann::json& object, FromJson fromJson) {
  // An ApiException passes through as thrown and keeps its own status and code; another
  // std::exception from reading the object becomes a decoding failure.
  try {
    return fromJson(object);
  } catch (const ApiException&) {
    throw;
  } catch (const std::exception& error) {
    throw ApiException::decoding(failureText(error));
  }
}

// Decides in doRefresh whether a failed refresh ends the session. A 401 does so whatever its code,
// a 403 only with "user_suspended"; after a 500, or a 403 with another code, the user stays signed
// in.
bool isSessionRefused(const ApiException& error) {
  return error.statusCode() == 401 ||
         (error.statusCode() == 403 && error.code() == QLatin1String("user_suspended"));
}

}  // namespace

SessionManager::SessionManager(ApiClient& client, const Clock& clock, Scheduler& scheduler,
                               SecureStore& secureStore, SettingsStore& settings,
                               const SystemInfo& systemInfo, ClientIdentity::IdSource newId)
    : client_(client),
      clock_(clock),
      scheduler_(scheduler),
      secureStore_(secureStore),
      settings_(settings),
      systemInfo_(systemInfo),
      identity_(settings, std::move(newId)),
      authApi_(client),
      accountApi_(client),
      inviteApi_(client),
      deviceApi_(client),
      consentApi_(client),
      diagnosticEventApi_(client),
      contentCollectionApi_(client),
      googleAuthApi_(client),
      pendingRefresh_(std::make_unique<SharedTask<void>>()),
      pendingDeviceRegistration_(std::make_unique<SharedTask<void>>()),
      pendingContentKey_(std::make_unique<SharedTask<ContentDek>>()) {
  // A choice that was never stored reads as granted, the same value clearLocalSession returns to.
  state_.contentCollectionConsentGranted =
      settings_.getBool(settings_registry::clientContentCollectionConsent.name).value_or(true);
  // A missing version and a stored empty one both become "1".
  const QString version =
      settings_.getString(settings_registry::clientContentPolicyVersion.name).value_or(QString());
  state_.contentPolicyVersion = version.isEmpty() ? QStringLiteral("1") : version;
}

// Coroutines that outlive the manager hold their own copy of alive_. Clearing the shared flag
// makes their next ensureAlive throw before they reach a destroyed member.
SessionManager::~SessionManager() {
  *alive_ = false;
  stopFollowingNetwork();
  deviceRetry_.cancel();
  restoreRetry_.cancel();
}

// Belongs after a co_await and before the next use of a member, since the manager may be destroyed
// while a coroutine is suspended. The token must be copied from alive_ before that await;
// afterwards alive_ itself may be gone.
void SessionManager::ensureAlive(const Alive& alive) {
  if (!*alive)
    throw ApiException::transport(QStringLiteral("the session manager is gone"), true);
}

// After dispose() the state can still change, but no signal goes out.
void SessionManager::notify() {
  if (!disposed_)
    emit stateChanged(state_);
}

void SessionManager::failStep(const std::exception_ptr& error) {
  state_.errorMessage = sessionErrorMessage(error);
  notify();
}

void SessionManager::cancelGoogleBrowser() {
  if (activeGoogleBrowser_)
    activeGoogleBrowser_->cancel();
}

// A failed step shows in the state (after `beforeShowing`) and goes on to the caller. Returns
// only while the manager lives.
QCoro::Task<void> SessionManager::runSignInStep(Step step, std::function<void()> beforeShowing) {
  const Alive alive = alive_;
  std::exception_ptr failure;
  try {
    // `step` is a by-value parameter, so the lambda and its captures stay in this coroutine's
    // frame while the step is suspended.
    co_await step();
  } catch (...) {
    failure = std::current_exception();
  }
  ensureAlive(alive);
  if (failure) {
    // Runs ahead of failStep so that its state changes and the error message go out in one
    // notification.
    if (beforeShowing)
      beforeShowing();
    failStep(failure);
    std::rethrow_exception(failure);
  }
}

// A step whose failure is only logged, `what` then the failure; false when it failed. Once the
// manager is gone nothing is logged: the caller checks its own alive token.
QCoro::Task<bool> SessionManager::runLogged(Step step, LogLevel level, QString what) {
  const Alive alive = alive_;
  try {
    co_await step();
    co_return true;
  } catch (...) {
    if (*alive)
      log_.log(level, what + describeFailure(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<SessionManager::SecretRead> SessionManager::readSecretLogged(QString key,
                                                                         LogLevel level,
                                                                         QString what) {
  const Alive alive = alive_;
  // Keeps two cases without a value apart: a read that finds nothing leaves `failed` false, a
  // keychain error sets it. signOut depends on the difference.
  SecretRead read;
  try {
    read.value = co_await secureStore_.read(key);
  } catch (const SecureStoreException& error) {
    read.failed = true;
    ensureAlive(alive);
    log_.log(level, what + error.toString());
  }
  ensureAlive(alive);
  co_return read;
}

// ---- Phone sign-in -----------------------------------------------------------------------------

QCoro::Task<void> SessionManager::startLogin(QString phone, QString inviteCode) {
  if (activeGoogleBrowser_)
    throw ApiException::transport(QStringLiteral("Google sign-in still running"));
  const Alive alive = alive_;
  // A new code starts a new attempt, so a session still waiting to be stored from the last one is
  // given up.
  dropUnsavedSignIn();
  state_.errorMessage.reset();
  notify();
  Step ask = [this, alive, phone, inviteCode]() -> QCoro::Task<void> {
    const LoginChallengeIssued challenge =
        co_await authApi_.createChallenge(identity_.instanceId(), phone);
    ensureAlive(alive);
    state_.auth = AuthStatePendingChallenge{challenge, phone, inviteCode};
    // With resendAfterMs = 30000 the next code may be asked for 30 seconds from now; 0 or a
    // negative value sets no waiting time at all.
    state_.resendAllowedAt =
        challenge.resendAfterMs >= 1
            ? std::optional(clock_.now() + std::chrono::milliseconds(challenge.resendAfterMs))
            : std::nullopt;
    notify();
  };
  co_await runSignInStep(std::move(ask));
}

// Asks for a whole new challenge with the same phone and invite code, so the challenge id and the
// waiting time are replaced too. Without a pending challenge it does nothing.
QCoro::Task<void> SessionManager::resendLoginCode() {
  if (const auto pending = state_.pendingChallenge())
    co_await startLogin(pending->phone, pending->inviteCode);
}

QCoro::Task<void> SessionManager::verifyLogin(QString code) {
  const auto pending = state_.pendingChallenge();
  if (!pending)
    throw notSignedIn();
  if (unsavedSignIn_ && unsavedSignIn_->generation == sessionGeneration_) {
    // The code of this step is spent already; sending it again would only be refused as used.
    // Typing it again means the same as "Try again": store the session the service issued.
    co_await retrySavingSignIn();
    co_return;
  }
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  std::optional<UserSessionIssued> issued;
  bool unsaved = false;
  // The lambdas capture this frame's locals by reference. That holds because runSignInStep is
  // awaited below, so the frame exists until both have finished.
  Step verify = [&]() -> QCoro::Task<void> {
    issued = co_await authApi_.verifyChallenge(pending->challenge.challengeId,
                                               identity_.instanceId(), pending->inviteCode, code);
    ensureAlive(alive);
    try {
      co_await adoptSession(*issued, generation);
    } catch (const SecureStoreException&) {
      // The service has used up the code; the session it issued waits here for another try.
      unsaved = true;
      throw;
    }
  };
  // Keeps the issued session only while it still belongs to this attempt. A local sign-out during
  // the keychain write raises sessionGeneration_, say from 3 to 4, and a cancelled login has no
  // pending challenge; in both cases nothing is held for another try.
  std::function<void()> keepUnsaved = [&] {
    if (unsaved && generation == sessionGeneration_ && state_.pendingChallenge()) {
      unsavedSignIn_ = UnsavedSignIn{*issued, generation};
      state_.signInUnsaved = true;
    }
  };
  // Throws when the step failed, so `issued` has a value on the next line.
  co_await runSignInStep(std::move(verify), std::move(keepUnsaved));
  co_await finishLogin(*issued, generation);
}

// Repeats only the storing half of verifyLogin, with the session already issued, and needs no new
// code. If the keychain fails again, runSignInStep throws before unsavedSignIn_ is cleared, so a
// further try stays possible.
QCoro::Task<void> SessionManager::retrySavingSignIn() {
  if (!unsavedSignIn_ || unsavedSignIn_->generation != sessionGeneration_ ||
      !state_.pendingChallenge()) {
    dropUnsavedSignIn();
    throw ApiLocalizedException(QStringLiteral("failureSignInNeedsNewCode"));
  }
  // A copy, because cancelLogin or startLogin can reset unsavedSignIn_ while the keychain is
  // writing.
  const UnsavedSignIn held = *unsavedSignIn_;
  state_.errorMessage.reset();
  notify();
  Step adopt = [this, held] { return adoptSession(held.issued, held.generation); };
  co_await runSignInStep(std::move(adopt));
  unsavedSignIn_.reset();
  state_.signInUnsaved = false;
  co_await finishLogin(held.issued, held.generation);
}

void SessionManager::dropUnsavedSignIn() {
  if (!unsavedSignIn_)
    return;
  // The service's session was never used here; ending it keeps no stray session for the user.
  detach(logoutQuietly(unsavedSignIn_->issued.session.refreshToken), log_,
         QStringLiteral("ending an unsaved sign-in failed"));
  unsavedSignIn_.reset();
  state_.signInUnsaved = false;
}

// Raising loginGeneration_ marks a running Google sign-in as overtaken, even if its browser still
// delivers an answer. An established session is left alone: only a pending challenge goes back to
// signed out.
void SessionManager::cancelLogin() {
  ++loginGeneration_;
  cancelGoogleBrowser();
  dropUnsavedSignIn();
  if (state_.pendingChallenge())
    state_.auth = AuthStateSignedOut{};
  state_.errorMessage.reset();
  notify();
}

// Makes an issued session the current one. `generation` must be the sessionGeneration_ read before
// the request that issued it; `isCurrent`, when given, adds the caller's own test for being
// overtaken. sessionGeneration_ is not raised here, so a token refresh does not cancel other calls
// in progress.
QCoro::Task<void> SessionManager::adoptSession(UserSessionIssued issued, quint64 generation,
                                               std::function<bool()> isCurrent) {
  if (generation != sessionGeneration_)
    throw notSignedIn();
  const auto adoptionCancelled = [] {
    return ApiException::transport(QStringLiteral("Session adoption cancelled"), true);
  };
  if (isCurrent && !isCurrent())
    throw adoptionCancelled();
  const Alive alive = alive_;
  // The keychain comes first: if the write throws, the access token and its expiry in memory stay
  // as they were.
  co_await secureStore_.write(keychain_items::kRefreshToken, issued.session.refreshToken);
  ensureAlive(alive);
  // A sign-out or an expiry while the keychain wrote: the token must not outlive that session,
  // and nothing of it comes back.
  if (generation != sessionGeneration_ || (isCurrent && !isCurrent())) {
    // Example: a refresh began in generation 3 and a local sign-out during the write made it 4.
    // The write may have landed after the sign-out's own delete, so the token is deleted once
    // more.
    co_await removeSecret(keychain_items::kRefreshToken);
    if (generation != sessionGeneration_)
      throw notSignedIn();
    throw adoptionCancelled();
  }
  accessToken_ = issued.session.accessToken;
  accessExpiresAt_ = issued.session.accessExpiresAt;
  state_.logoutUnconfirmed = false;
  state_.sessionExpired = false;
  notify();
}

// Publishes an adopted session. An overtaken generation returns quietly, as the session it would
// show has ended. Signed-in is shown before the device registration and the consent are fetched,
// so neither a slow nor a failed answer to those holds up the sign-in.
QCoro::Task<void> SessionManager::finishLogin(UserSessionIssued issued, quint64 generation) {
  if (generation != sessionGeneration_)
    co_return;
  state_.user = issued.user;
  notify();
  state_.inviteOutcome = issued.invite;
  notify();
  state_.myInviteCode.reset();
  notify();
  dropRestoreRetry();  // this sign-in replaces the stored session that waited for the service
  state_.auth = AuthStateSignedIn{};
  notify();
  state_.resendAllowedAt.reset();
  notify();
  const Alive alive = alive_;
  // A refusal stays in the session state for the screens to show; the sign-in stands.
  Step registerDevice = [this] { return registerDeviceIfNeeded(); };
  co_await runLogged(std::move(registerDevice), LogLevel::info,
                     QStringLiteral("device registration after login failed: "));
  if (!*alive)
    co_return;
  Step readConsent = [this] { return refreshConsent(); };
  co_await runLogged(std::move(readConsent), LogLevel::info,
                     QStringLiteral("consent refresh after login failed: "));
}

// ---- Google ------------------------------------------------------------------------------------

QCoro::Task<AuthProviders> SessionManager::authProviders() {
  return googleAuthApi_.providers();
}

// Runs Google authentication for a sign-in (`purpose` "login") or, with another purpose, for the
// current account, whose access token then goes along and whose profile the answer replaces. One
// run at a time is allowed. `browser` must live until the task ends, because cancelGoogleBrowser
// reaches it through activeGoogleBrowser_.
QCoro::Task<void> SessionManager::authenticateGoogle(GoogleAuthBrowser& browser, QString inviteCode,
                                                     QString purpose) {
  const bool login = purpose == QLatin1String("login");
  if (activeGoogleBrowser_ || (login && isSignedIn()))
    throw ApiException::transport(
        QStringLiteral("Google sign-in already running or already signed in"));
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  // Tells this run from whatever follows. cancelLogin, signOut, dispose and clearLocalSession
  // raise the counter, so a run with ticket 5 that finds 6 knows it was cancelled.
  const quint64 ticket = ++loginGeneration_;
  activeGoogleBrowser_ = &browser;
  state_.errorMessage.reset();
  const auto isCurrentRun = [this, ticket, generation] {
    return loginGeneration_ == ticket && sessionGeneration_ == generation;
  };

  std::optional<UserSessionIssued> issued;
  // True while the service holds a session that this run issued but will not keep.
  bool logOutIssued = false;  // adopted, or overtaken right after its adoption
  std::exception_ptr failure;
  try {
    std::optional<QString> accessToken;
    if (!login)
      accessToken = co_await validAccessToken();
    ensureAlive(alive);
    if (!isCurrentRun())
      throw googleCancelled();
    const nlohmann::json answer = co_await googleAuthApi_.authenticate(
        accessToken, browser, identity_.instanceId(), inviteCode, purpose);
    ensureAlive(alive);
    if (!isCurrentRun()) {
      // The service may have issued a session although the run was cancelled meanwhile. The answer
      // is read only for the refresh token that the logout below needs.
      if (login) {
        try {
          issued = readAnswer(answer, &UserSessionIssued::fromJson);
        } catch (const ApiException&) {
          // Nothing to log out.
        }
        logOutIssued = issued.has_value();
      }
      throw googleCancelled();
    }
    if (login) {
      issued = readAnswer(answer, &UserSessionIssued::fromJson);
      // Set before the adoption, so that a keychain failure or a cancel during it leads to a
      // logout at the service. It is cleared once the session is to stay, so a later failure in
      // finishLogin does not end it.
      logOutIssued = true;
      co_await adoptSession(*issued, generation,
                            [this, ticket] { return loginGeneration_ == ticket; });
      ensureAlive(alive);
      if (!isCurrentRun()) {
        co_await clearLocalSession();
        throw googleCancelled();
      }
      logOutIssued = false;
      co_await finishLogin(*issued, generation);
      ensureAlive(alive);
    } else {
      state_.user = readAnswer(answer, [](const nlohmann::json& object) {
        return UserProfile::fromJson(JsonMapReader(object).requireObject("user"));
      });
      notify();
    }
  } catch (...) {
    // A catch handler may not contain co_await, so the failure is kept and the logout follows
    // after the handler.
    failure = std::current_exception();
  }
  if (failure) {
    if (logOutIssued && issued)
      co_await logoutQuietly(issued->session.refreshToken);
    if (!*alive)
      std::rethrow_exception(failure);
    // Only a run that is still current shows its failure. One that was cancelled or overtaken
    // leaves the screen's message alone, yet still throws to its caller.
    if (isCurrentRun())
      failStep(failure);
  }
  if (activeGoogleBrowser_ == &browser)
    activeGoogleBrowser_ = nullptr;
  if (failure)
    std::rethrow_exception(failure);
}

QCoro::Task<void> SessionManager::logoutQuietly(QString refreshToken) {
  try {
    co_await authApi_.logout(std::move(refreshToken));
  } catch (...) {
    // The session was never used here; the service lets it expire.
  }
}

// ---- Re-authentication and phone binding --------------------------------------------------------

QCoro::Task<LoginChallengeIssued> SessionManager::startReauth() {
  const Alive alive = alive_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  const LoginChallengeIssued challenge =
      co_await authApi_.createReauthChallenge(accessToken, identity_.instanceId());
  ensureAlive(alive);
  reauthChallengeId_ = challenge.challengeId;
  co_return challenge;
}

// The challenge id is cleared only after success, so a mistyped code can be followed by another
// one for the same challenge. Without a startReauth before it, this throws notSignedIn.
QCoro::Task<void> SessionManager::verifyReauth(QString code) {
  if (!reauthChallengeId_)
    throw notSignedIn();
  const Alive alive = alive_;
  const QString challengeId = *reauthChallengeId_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  co_await authApi_.verifyReauthChallenge(accessToken, challengeId, code);
  ensureAlive(alive);
  reauthChallengeId_.reset();
}

QCoro::Task<LoginChallengeIssued> SessionManager::startPhoneBinding(QString phone) {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  // Each start overtakes the one before. If a second start makes the counter 2 while the first
  // still waits, the first finds 1 and 2 unequal, throws, and does not store its challenge id over
  // the newer one.
  const quint64 binding = ++phoneBindingGeneration_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  const LoginChallengeIssued challenge =
      co_await authApi_.createPhoneBinding(accessToken, identity_.instanceId(), phone);
  ensureAlive(alive);
  if (generation != sessionGeneration_ || binding != phoneBindingGeneration_)
    throw ApiException::transport(QStringLiteral("Binding cancelled"), true);
  phoneBindingChallengeId_ = challenge.challengeId;
  co_return challenge;
}

QCoro::Task<UserProfile> SessionManager::verifyPhoneBinding(QString code) {
  if (!phoneBindingChallengeId_)
    throw notSignedIn();
  const Alive alive = alive_;
  // A copy, because a new start or a cancel can change the member during the awaits below.
  const QString challengeId = *phoneBindingChallengeId_;
  const quint64 generation = sessionGeneration_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  const UserProfile user =
      co_await authApi_.verifyPhoneBinding(accessToken, challengeId, identity_.instanceId(), code);
  ensureAlive(alive);
  if (generation != sessionGeneration_)
    throw notSignedIn();
  state_.user = user;
  notify();
  // A binding started meanwhile has stored another id, which must stay for its own verification.
  if (phoneBindingChallengeId_ == challengeId)
    phoneBindingChallengeId_.reset();
  co_return UserProfile(user);
}

// Raising the counter also makes a startPhoneBinding that still waits for its answer throw instead
// of storing the challenge.
void SessionManager::cancelPhoneBinding() {
  ++phoneBindingGeneration_;
  phoneBindingChallengeId_.reset();
}

// ---- Refresh, unauthorised answers --------------------------------------------------------------

QCoro::Task<void> SessionManager::refreshSession() {
  return pendingRefresh_->run([this] { return doRefresh(); });
}

// Exchanges the stored refresh token for a new session and adopts it under the generation read at
// the start. With no stored token, or an empty one, it throws notSignedIn without asking the
// service.
QCoro::Task<void> SessionManager::doRefresh() {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  const std::optional<QString> token = co_await secureStore_.read(keychain_items::kRefreshToken);
  ensureAlive(alive);
  if (!token || token->isEmpty())
    throw notSignedIn();
  std::optional<UserSessionIssued> issued;
  std::exception_ptr failure;
  bool refused = false;
  try {
    issued = co_await authApi_.refreshSession(*token);
  } catch (const ApiException& error) {
    failure = std::current_exception();
    // The refusal counts only against the session that asked. If the generation has moved on, the
    // answer concerns an ended session and must not expire the one that may have followed.
    refused = *alive && generation == sessionGeneration_ && isSessionRefused(error);
  }
  ensureAlive(alive);
  if (failure) {
    // Expiring waits until after the handler, where co_await is allowed. The caller still receives
    // the service's own failure.
    if (refused)
      co_await expireSession();
    std::rethrow_exception(failure);
  }
  co_await adoptSession(*issued, generation);
  ensureAlive(alive);
  state_.user = issued->user;
  notify();
}

QCoro::Task<QString> SessionManager::validAccessToken() {
  // The expiry must lie strictly ahead: a token that expires at this very instant is refreshed.
  if (accessToken_ && accessExpiresAt_ > clock_.now())
    co_return QString(*accessToken_);
  const Alive alive = alive_;
  co_await refreshSession();
  ensureAlive(alive);
  // The session can end between the refresh and this line, which leaves no token to hand out.
  if (!accessToken_)
    throw notSignedIn();
  co_return QString(*accessToken_);
}

// Decides whether a refused request calls for a session check, and returns without waiting for it.
// Requests without a token, refusals while signed out and refusals during a running check are
// dropped, so a burst of 401 answers leads to one check.
void SessionManager::handleUnauthorized(const ApiAuth& refused) {
  if (!refused.hasToken() || !isSignedIn() || pendingUnauthorizedCheck_)
    return;
  if (refused.kind == ApiAuthKind::access && refused.token != accessToken_)
    return;  // a stale token needs no check
  const Instant now = clock_.now();
  // After a check started at 12:00:00, a refusal at 12:00:29 is dropped and one at 12:00:30 starts
  // the next. The start time counts, whatever the check's outcome.
  if (lastUnauthorizedCheckAt_ && now - *lastUnauthorizedCheckAt_ < kUnauthorizedCheckInterval)
    return;
  lastUnauthorizedCheckAt_ = now;
  const quint64 checkId = ++nextCheckId_;
  pendingUnauthorizedCheck_ = checkId;
  detach(runUnauthorizedCheck(refused, checkId), log_, QStringLiteral("session check failed"));
}

// Tests the session by refreshing it. For a refused access token that is the whole check, since
// doRefresh itself expires a session the service refuses. A refused device credential needs a
// second look, because the user's session can be valid while the credential is not.
QCoro::Task<void> SessionManager::runUnauthorizedCheck(ApiAuth refused, quint64 checkId) {
  const Alive alive = alive_;
  std::exception_ptr failure;
  try {
    const quint64 generation = sessionGeneration_;
    Step refresh = [this] { return refreshSession(); };
    const bool refreshed = co_await runLogged(
        std::move(refresh), LogLevel::info, QStringLiteral("session check after a 401 ended in: "));
    ensureAlive(alive);
    if (refreshed && refused.kind == ApiAuthKind::device && generation == sessionGeneration_) {
      const SecretRead stored = co_await readSecretLogged(
          keychain_items::kDeviceCredential, LogLevel::info,
          QStringLiteral("could not read the device credential after a 401: "));
      // Ends the session only if the stored credential is still the refused one. A credential
      // replaced since then, or one that could not be read, says nothing about the current state.
      if (!stored.failed && stored.value == refused.token && generation == sessionGeneration_)
        co_await expireSession();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive)
    co_return;
  // Cleared on every path: a check that failed must not keep every later 401 unchecked.
  if (pendingUnauthorizedCheck_ == checkId)
    pendingUnauthorizedCheck_.reset();
  if (failure)
    std::rethrow_exception(failure);
}

// ---- Ending the session -------------------------------------------------------------------------

QCoro::Task<void> SessionManager::expireSession() {
  // Both flags are set ahead of the clearing, which leaves them alone, so its last notification
  // shows signed-out together with the reason. The expired mark stays until a session is adopted
  // or signOut runs.
  state_.logoutUnconfirmed = false;
  state_.sessionExpired = true;
  co_await clearLocalSession();
}

// Ends the session locally, without telling the service about it. Callers set logoutUnconfirmed
// and sessionExpired themselves beforehand, since neither is touched here.
QCoro::Task<void> SessionManager::clearLocalSession() {
  cancelPhoneBinding();
  dropUnsavedSignIn();
  resetDeviceRetry();
  dropRestoreRetry();
  // The counters rise before the first co_await, so work that resumes while the keychain deletes
  // already finds itself overtaken.
  ++sessionGeneration_;
  ++loginGeneration_;
  cancelGoogleBrowser();
  ++contentKeyGeneration_;
  cachedContentKey_.reset();
  // Replacing the task objects keeps later callers from going through ones that were used by the
  // ended session.
  pendingContentKey_ = std::make_unique<SharedTask<ContentDek>>();
  pendingRefresh_ = std::make_unique<SharedTask<void>>();
  pendingDeviceRegistration_ = std::make_unique<SharedTask<void>>();
  const Alive alive = alive_;
  co_await removeSecret(keychain_items::kContentDek);
  ensureAlive(alive);

  accessToken_.reset();
  accessExpiresAt_ = {};
  state_.user.reset();
  state_.device.reset();
  settings_.setString(settings_registry::clientDevice.name, std::nullopt);
  state_.deviceRegistrationError.reset();
  state_.auth = AuthStateSignedOut{};
  state_.consentLoaded = false;
  state_.diagnosticsConsentGranted = false;
  // The same values the constructor falls back to once the two stored settings below are removed.
  state_.contentCollectionConsentGranted = true;
  state_.contentPolicyVersion = QStringLiteral("1");
  settings_.setBool(settings_registry::clientContentCollectionConsent.name, std::nullopt);
  settings_.setString(settings_registry::clientContentPolicyVersion.name, std::nullopt);
  state_.myInviteCode.reset();
  state_.inviteOutcome.reset();
  state_.errorMessage.reset();
  reauthChallengeId_.reset();

  // removeSecret logs a keychain error instead of throwing it, so a key that cannot be deleted
  // keeps neither the next delete nor the final notification from happening.
  co_await removeSecret(keychain_items::kRefreshToken);
  ensureAlive(alive);
  co_await removeSecret(keychain_items::kDeviceCredential);
  ensureAlive(alive);
  notify();
}

QCoro::Task<void> SessionManager::removeSecret(QString key) {
  const Alive alive = alive_;
  try {
    co_await secureStore_.remove(key);
  } catch (const SecureStoreException& error) {
    if (!*alive)
      co_return;
    log_.warning(QStringLiteral("secure store delete failed for ") + key + QStringLiteral(": ") +
                 error.toString());
  }
}

// Asks the service to end the session, then clears it locally whether or not that worked. The
// order matters: the request needs the refresh token, which clearLocalSession deletes.
QCoro::Task<void> SessionManager::signOut() {
  ++loginGeneration_;
  cancelGoogleBrowser();
  state_.sessionExpired = false;
  const Alive alive = alive_;
  const SecretRead token =
      co_await readSecretLogged(keychain_items::kRefreshToken, LogLevel::warning,
                                QStringLiteral("refresh token read failed during sign-out: "));
  if (token.value && !token.value->isEmpty()) {
    Step logout = [this, &token] { return authApi_.logout(*token.value); };
    const bool confirmed =
        co_await runLogged(std::move(logout), LogLevel::warning,
                           QStringLiteral("logout request failed, remote state unknown: "));
    ensureAlive(alive);
    // Survives clearLocalSession, so the screens can tell that the service may still hold the
    // session. It stays until another sign-out, expiry, deletion or adopted session sets it anew.
    state_.logoutUnconfirmed = !confirmed;
  } else {
    // No request was sent. With no token stored there was nothing to end, so the flag is false;
    // after a failed read a token may exist, so it is true.
    state_.logoutUnconfirmed = token.failed;
  }
  co_await clearLocalSession();
}

// Silences the manager ahead of its destruction. alive_ stays true, so running coroutines may
// finish their work, but notify() no longer emits.
void SessionManager::dispose() {
  ++loginGeneration_;
  cancelGoogleBrowser();
  stopFollowingNetwork();
  dropRestoreRetry();
  disposed_ = true;
}

// ---- Account and invites ------------------------------------------------------------------------

// An account change the service answers with the profile; the profile shows unless the session
// ended meanwhile.
QCoro::Task<UserProfile> SessionManager::changeProfile(
    std::function<QCoro::Task<UserProfile>(QString accessToken)> change) {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  // `change` is a by-value parameter, so what the callers' lambdas captured stays in this frame
  // after updateDisplayName and the others have returned.
  const UserProfile user = co_await change(accessToken);
  ensureAlive(alive);
  // If the session ended meanwhile, the caller still gets the profile, but it must not appear in a
  // state that is signed out or belongs to another account.
  if (generation == sessionGeneration_) {
    state_.user = user;
    notify();
  }
  co_return UserProfile(user);
}

QCoro::Task<UserProfile> SessionManager::updateDisplayName(QString displayName) {
  return changeProfile([this, displayName](QString accessToken) {
    return accountApi_.updateDisplayName(std::move(accessToken), displayName);
  });
}

QCoro::Task<UserProfile> SessionManager::uploadAvatar(QByteArray png) {
  return changeProfile([this, png](QString accessToken) {
    return accountApi_.uploadAvatar(std::move(accessToken), png);
  });
}

QCoro::Task<UserProfile> SessionManager::deleteAvatar() {
  return changeProfile(
      [this](QString accessToken) { return accountApi_.deleteAvatar(std::move(accessToken)); });
}

QCoro::Task<std::optional<AvatarImage>> SessionManager::fetchAvatar() {
  const Alive alive = alive_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  co_return co_await accountApi_.fetchAvatar(accessToken);
}

// Asks the service to delete the account and, once it has accepted, ends the local session. A
// failed request throws before anything local is cleared.
QCoro::Task<DeletionRequest> SessionManager::createDeletionRequest() {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  const QString accessToken = co_await validAccessToken();
  ensureAlive(alive);
  const DeletionRequest request = co_await accountApi_.createDeletionRequest(accessToken);
  ensureAlive(alive);
  // If the session ended while the request ran, the device id and the state are left as they are;
  // the caller gets the request either way.
  if (generation == sessionGeneration_) {
    identity_.resetDeviceId();
    state_.logoutUnconfirmed = false;
    co_await clearLocalSession();
  }
  co_return DeletionRequest(request);
}

// A failure is only logged and leaves `code` empty, so the state then loses a code it showed
// before. A session that ended meanwhile keeps the answer out of the state.
QCoro::Task<void> SessionManager::loadMyInviteCode() {
  if (!isSignedIn())
    co_return;
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  std::optional<QString> code;
  Step fetch = [this, alive, &code]() -> QCoro::Task<void> {
    const QString accessToken = co_await validAccessToken();
    ensureAlive(alive);
    code = (co_await inviteApi_.myCode(accessToken)).code;
  };
  co_await runLogged(std::move(fetch), LogLevel::fine,
                     QStringLiteral("invite code fetch failed: "));
  if (*alive && generation == sessionGeneration_) {
    state_.myInviteCode = code;
    notify();
  }
}

// Works before sign-in: it sends the instance id and takes no access token.
QCoro::Task<InviteValidateResult> SessionManager::validateInviteCode(QString code) {
  return inviteApi_.validate(identity_.instanceId(), std::move(code));
}

}  // namespace orvane
