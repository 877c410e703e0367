#pragma once

#include "core/src/orchestration/coordinator_session.h"

namespace orvane {

class SessionManager;

// The account session as the coordinator sees it, over the session manager: its state read at
// each call, and `changed` for every state the manager publishes. The manager must outlive
// the gateway.
class SessionManagerGateway final : public CoordinatorSession {
  Q_OBJECT

 public:
  explicit SessionManagerGateway(SessionManager& sessions, QObject* parent = nullptr);

  bool isSignedIn() const override;
  bool sessionExpired() const override;
  bool consentLoaded() const override;
  bool diagnosticsConsentGranted() const override;
  QString accountStateLabel() const override;

  QCoro::Task<void> restoreIfPossible() override;
  QCoro::Task<void> signOut() override;
  QCoro::Task<void> submitDiagnostic(std::optional<qint64> durationMs, QString event,
                                     std::optional<DiagnosticMetrics> metrics,
                                     std::optional<QString> safeErrorCode) override;

 private:
  SessionManager& sessions_;
};

}  // namespace orvane
