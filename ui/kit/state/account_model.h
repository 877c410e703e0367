#pragma once

#include <QCoroTask>
#include <QObject>
#include <memory>

#include "core/src/auth/auth_providers.h"
#include "core/src/auth/session_state.h"
#include "ui/kit/state/async_value.h"

namespace orvane {

class AccountSession;

// The account for the views: the session's state as each snapshot arrives, and the sign-in
// methods the service offers, asked once; a failed query stays failed until reloadProviders(),
// or until the account is signed in (the service answers again, say after a start without
// network).
class AccountModel : public QObject {
  Q_OBJECT

 public:
  // `askNow`: the sign-in methods are asked at once; otherwise they read as loading until the
  // first reloadProviders().
  explicit AccountModel(AccountSession& session, QObject* parent = nullptr, bool askNow = true);

  AccountSession& session() const { return session_; }
  bool hasSessionManager() const;
  const SessionState& state() const { return state_; }
  const AsyncValue<AuthProviders>& providers() const { return providers_; }
  // Whether Google sign-in is offered, as far as the providers are known.
  AsyncValue<bool> googleAvailable() const;

  // Asks the service again; an answer to an earlier query is dropped.
  void reloadProviders();

 signals:
  void stateChanged(const orvane::SessionState& state);
  void providersChanged();

 private:
  QCoro::Task<void> loadProviders(quint64 generation);

  AccountSession& session_;
  SessionState state_;
  AsyncValue<AuthProviders> providers_;
  quint64 providersGeneration_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
