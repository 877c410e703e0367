/*
 * Adapts the account session manager to the interface the coordinator works with. It keeps no
 * state of its own: queries read the manager's current state, actions are awaited on the manager,
 * and the manager's state signal is passed on as changed().
 */
#include "ui/runtime/session_manager_gateway.h"

#include "core/src/auth/session_manager.h"
#include "core/src/orchestration/account_state_label.h"

namespace orvane {

SessionManagerGateway::SessionManagerGateway(SessionManager& sessions, QObject* parent)
    : CoordinatorSession(parent), sessions_(sessions) {
  // Using this as the context object ends the connection when the gateway is destroyed, so a later
  // state change does not reach a dead object.
  connect(&sessions_, &SessionManager::stateChanged, this, [this] { emit changed(); });
}

bool SessionManagerGateway::isSignedIn() const {
  return sessions_.state().isSignedIn();
}

bool SessionManagerGateway::sessionExpired() const {
  return sessions_.state().sessionExpired;
}

bool SessionManagerGateway::consentLoaded() const {
  return sessions_.state().consentLoaded;
}

bool SessionManagerGateway::diagnosticsConsentGranted() const {
  return sessions_.state().diagnosticsConsentGranted;
}

QString SessionManagerGateway::accountStateLabel() const {
  // Held in a local so that all facts of the label come from one state, even though several fields
  // are read.
  const SessionState state = sessions_.state();
  AccountLabelFacts facts;
  // Tested before the signed-in case, so a pending challenge decides the label when both hold.
  if (const auto challenge = state.pendingChallenge()) {
    facts.auth = AccountAuthKind::pendingChallenge;
    facts.phoneNumber = challenge->phone;
  } else if (state.isSignedIn()) {
    facts.auth = AccountAuthKind::signedIn;
    // A session can be signed in with no user loaded; the phone number and account state are then
    // left unset.
    if (state.user) {
      facts.hasProfile = true;
      facts.phoneNumber = state.user->phone;
      facts.accountState = state.user->state;
    }
  }
  // The qualification is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the free function.
  return orvane::accountStateLabel(facts);
}

QCoro::Task<void> SessionManagerGateway::restoreIfPossible() {
  co_await sessions_.restoreIfPossible();
}

QCoro::Task<void> SessionManagerGateway::signOut() {
  co_await sessions_.signOut();
}

// The manager expects the event before the duration, the reverse of this signature. Absent metrics
// become a default-constructed DiagnosticMetrics.
QCoro::Task<void> SessionManagerGateway::submitDiagnostic(std::optional<qint64> durationMs,
                                                          QString event,
                                                          std::optional<DiagnosticMetrics> metrics,
                                                          std::optional<QString> safeErrorCode) {
  // Named first: a temporary argument inside the co_await expression is destroyed twice by
  // GCC 12.
  auto submitted =
      sessions_.submitDiagnostic(std::move(event), durationMs,
                                 metrics.value_or(DiagnosticMetrics()), std::move(safeErrorCode));
  co_await submitted;
}

}  // namespace orvane
