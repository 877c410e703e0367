/*
 * Stands in for an account session whose state is plain public fields: a test writes them and the
 * getters return them. Restoring and signing out leave a line in the shared CallLog, which is held
 * by reference and must outlive the session. Within this class only publish() emits changed();
 * restoring and signing out alter signedIn silently.
 */
#pragma once

#include "core/src/orchestration/coordinator_session.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// An account session the test signs in and out; restoring signs in when `restoreSignsIn`.
class FakeCoordinatorSession final : public CoordinatorSession {
  Q_OBJECT

 public:
  explicit FakeCoordinatorSession(CallLog& log) : log_(log) {}

  bool isSignedIn() const override { return signedIn; }
  bool sessionExpired() const override { return expired; }
  bool consentLoaded() const override { return consentsLoaded; }
  bool diagnosticsConsentGranted() const override { return diagnosticsGranted; }
  QString accountStateLabel() const override { return QStringLiteral("signed-out"); }

  QCoro::Task<void> restoreIfPossible() override {
    log_.add(QStringLiteral("session.restoreIfPossible"));
    // Awaited before signedIn changes, so an exception from the outcome leaves the sign-in state
    // as it was.
    co_await restoreOutcome.pass();
    if (restoreSignsIn)
      signedIn = true;
  }
  QCoro::Task<void> signOut() override {
    log_.add(QStringLiteral("session.signOut"));
    signedIn = false;
    co_return;
  }
  QCoro::Task<void> submitDiagnostic(std::optional<qint64> durationMs, QString event,
                                     std::optional<DiagnosticMetrics> metrics,
                                     std::optional<QString> safeErrorCode) override {
    // Kept in `submitted` and not in the CallLog, so diagnostics don't appear in the logged call
    // order.
    submitted.append(Submitted{durationMs, event, metrics, safeErrorCode});
    co_return;
  }

  // The session published a new state.
  void publish(bool nowSignedIn, bool nowExpired = false) {
    // Both fields are set before the signal, so a slot that reads the getters sees the new state.
    // publish(true) also clears an earlier expiry, because nowExpired defaults to false.
    signedIn = nowSignedIn;
    expired = nowExpired;
    emit changed();
  }

  bool signedIn = false;
  bool expired = false;
  bool restoreSignsIn = false;
  bool consentsLoaded = false;
  bool diagnosticsGranted = false;

  struct Submitted {
    std::optional<qint64> durationMs;
    QString event;
    std::optional<DiagnosticMetrics> metrics;
    std::optional<QString> safeErrorCode;
    bool operator==(const Submitted&) const = default;
  };
  QList<Submitted> submitted;
  FakeOutcome restoreOutcome;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
