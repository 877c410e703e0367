// Signing in again at start from the stored session, and again later when the service could not
// be reached then: a desktop program often starts before the network is up.
#include <algorithm>

#include "core/src/api/api_exception.h"
#include "core/src/auth/keychain_items.h"
#include "core/src/auth/session_error_message.h"
#include "core/src/auth/session_manager.h"
#include "core/src/ports/network_notices.h"
#include "core/src/ports/secure_store.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

// A failure that says nothing about the stored session: the service could not be reached (no
// connection, no name resolution, a time-out) or could not answer for now (a server error, a
// time-out or rate limit of its own). A refusal (401, or 403 "user_suspended") has already
// ended the session; any other answer stays final for this run, as before.
bool serviceNotReached(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    if (error.cancelled())
      return false;
    if (error.kind() == ApiErrorKind::transport)
      return true;
    const int status = error.statusCode().value_or(0);
    return error.kind() == ApiErrorKind::http && (status >= 500 || status == 408 || status == 429);
  } catch (...) {
  }
  return false;
}

}  // namespace

QCoro::Task<void> SessionManager::restoreIfPossible() {
  const Alive alive = alive_;
  std::optional<QString> token;
  try {
    token = co_await secureStore_.read(keychain_items::kRefreshToken);
  } catch (const SecureStoreException& error) {
    if (!*alive)
      co_return;
    log_.warning(QStringLiteral("refresh token unreadable at launch, staying signed out: ") +
                 error.toString());
    co_return;
  }
  if (!*alive || !token || token->isEmpty())
    co_return;
  // Until it is known whether the stored session still holds, nobody is signed out.
  state_.restoring = true;
  notify();
  co_await restoreStoredSession();
}

QCoro::Task<void> SessionManager::restoreStoredSession() {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  restoreWaiting_.reset();
  restoreRunning_ = true;
  std::exception_ptr failure;
  try {
    co_await refreshSession();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive)
    co_return;
  restoreRunning_ = false;
  if (failure) {
    log_.info(QStringLiteral("session restore failed, staying signed out: ") +
              describeFailure(failure));
    // The stored session stays as it is; it is tried again once the service can be reached,
    // unless the manager was disposed meanwhile.
    if (serviceNotReached(failure) && generation == sessionGeneration_ && !isSignedIn() &&
        !disposed_) {
      retryRestoreLater(generation);
    } else if (state_.restoring) {
      state_.restoring = false;
      notify();
    }
    co_return;
  }
  restoreFailures_ = 0;
  state_.auth = AuthStateSignedIn{};
  state_.restoring = false;
  // The device the last registration named: a restored session keeps its credential.
  if (!state_.device)
    state_.device = storedDevice();
  notify();
  Step readConsent = [this] { return refreshConsent(); };
  co_await runLogged(std::move(readConsent), LogLevel::fine,
                     QStringLiteral("consent refresh after restore failed: "));
}

void SessionManager::retryRestoreLater(quint64 generation) {
  const Millis wait = std::min(
      kLongestRestoreRetry, Millis(kFirstRestoreRetry.count() << std::min(restoreFailures_, 16)));
  ++restoreFailures_;
  restoreWaiting_ = generation;
  log_.info(QStringLiteral("session restore tried again in %1 s, or as soon as the service answers")
                .arg(wait.count() / 1000));
  const Alive alive = alive_;
  // The timer's task stays in the slot while its callback runs: the callback only starts the
  // attempt, and leaves the slot alone.
  restoreRetry_.arm(scheduler_.after(wait, [this, alive] {
    if (*alive)
      retryRestoreNow();
  }));
}

void SessionManager::retryRestoreNow() {
  if (!restoreWaiting_ || restoreRunning_)
    return;
  // Signed in or out meanwhile: that session is the one that counts now.
  if (*restoreWaiting_ != sessionGeneration_ || isSignedIn() || disposed_) {
    restoreWaiting_.reset();
    if (state_.restoring && !disposed_) {
      state_.restoring = false;
      notify();
    }
    return;
  }
  detach(restoreStoredSession(), log_, QStringLiteral("session restore retry"));
}

void SessionManager::handleServiceReached() {
  if (!restoreWaiting_ || restoreRunning_)
    return;
  restoreRetry_.cancel();
  retryRestoreNow();
}

void SessionManager::followNetwork(NetworkNotices& notices) {
  stopFollowingNetwork();
  network_ = &notices;
  const Alive alive = alive_;
  network_->setOnUp([this, alive] {
    if (*alive)
      handleNetworkUp();
  });
}

void SessionManager::stopFollowingNetwork() {
  if (network_ != nullptr)
    network_->setOnUp({});
  network_ = nullptr;
}

void SessionManager::handleNetworkUp() {
  // One try per notice: a failed one plans the next try as any failure does.
  if (disposed_ || !restoreWaiting_ || restoreRunning_)
    return;
  log_.info(QStringLiteral("the network came up: the stored session is tried now"));
  restoreRetry_.cancel();
  retryRestoreNow();
}

void SessionManager::dropRestoreRetry() {
  restoreRetry_.cancel();
  restoreWaiting_.reset();
  restoreFailures_ = 0;
  // The callers publish the state that replaces the waiting one.
  state_.restoring = false;
}

}  // namespace orvane
