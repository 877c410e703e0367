/*
 * Mirrors the session's state for the views and keeps the result of the sign-in methods query as
 * loading, ready or failed. Each reload resets the value to loading, announces it and starts a
 * coroutine whose answer is stored when it arrives. The session is held by reference and must
 * outlive the model.
 */
#include "ui/kit/state/account_model.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/account_session.h"

namespace orvane {

AccountModel::AccountModel(AccountSession& session, QObject* parent, bool askNow)
    : QObject(parent), session_(session), state_(session.state()) {
  connect(&session_, &AccountSession::stateChanged, this, [this](const SessionState& state) {
    // Computed before state_ is overwritten, since it compares the old state with the new one.
    const bool signedInNow = state.isSignedIn() && !state_.isSignedIn();
    state_ = state;
    emit stateChanged(state_);
    // Signed in, the service answers again: what it could not answer before is asked anew.
    if (signedInNow && providers_.isFailed())
      reloadProviders();
  });
  if (askNow)
    reloadProviders();
  else
    providers_ = AsyncValue<AuthProviders>::loading();
}

bool AccountModel::hasSessionManager() const {
  return session_.hasSessionManager();
}

AsyncValue<bool> AccountModel::googleAvailable() const {
  // The value is read only once ready; the failed branch carries the query's error over.
  if (providers_.isReady())
    return AsyncValue<bool>::ready(providers_.value->google);
  if (providers_.isFailed())
    return AsyncValue<bool>::failed(providers_.error);
  return AsyncValue<bool>::loading();
}

void AccountModel::reloadProviders() {
  providers_ = AsyncValue<AuthProviders>::loading();
  emit providersChanged();
  // The counter is raised before the query starts: after two reloads it stands at 2, so a late
  // answer to query 1 no longer matches and is dropped.
  detach(loadProviders(++providersGeneration_), Logger(QStringLiteral("orvane.app.account")),
         QStringLiteral("sign-in methods query failed"));
}

QCoro::Task<void> AccountModel::loadProviders(quint64 generation) {
  // Lives in the coroutine, not the model, so it can still be tested if the model is destroyed
  // during the wait. That test must come before any member is read.
  const std::weak_ptr<const bool> alive = alive_;
  AsyncValue<AuthProviders> answer;
  try {
    auto asking = session_.authProviders();
    answer = AsyncValue<AuthProviders>::ready(co_await asking);
  } catch (const std::exception& error) {
    answer = AsyncValue<AuthProviders>::failed(QString::fromUtf8(error.what()));
  }
  // The model may be gone, or a newer query started.
  if (alive.expired() || generation != providersGeneration_)
    co_return;
  providers_ = std::move(answer);
  emit providersChanged();
}

}  // namespace orvane
