#pragma once

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

namespace orvane {

// Numeric metadata of a diagnostic event, by name.
using DiagnosticMetrics = QMap<QString, double>;

// The account session as the coordinator sees it: over the session manager, or the null
// session when the application runs without a service client.
class CoordinatorSession : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~CoordinatorSession() override = default;

  virtual bool isSignedIn() const = 0;
  virtual bool sessionExpired() const = 0;
  virtual bool consentLoaded() const = 0;
  virtual bool diagnosticsConsentGranted() const = 0;
  // English label for the diagnostics summary; never holds a whole phone number.
  virtual QString accountStateLabel() const = 0;

  // Restores the session saved at the last run, when there is one.
  virtual QCoro::Task<void> restoreIfPossible() = 0;
  virtual QCoro::Task<void> signOut() = 0;
  virtual QCoro::Task<void> submitDiagnostic(std::optional<qint64> durationMs, QString event,
                                             std::optional<DiagnosticMetrics> metrics,
                                             std::optional<QString> safeErrorCode) = 0;

 signals:
  // The session published a new state.
  void changed();
};

// The session of an application without a service client: never signed in, never expired, no
// consents; restoring, signing out and submitting do nothing, and it never changes.
class NullCoordinatorSession final : public CoordinatorSession {
  Q_OBJECT

 public:
  using CoordinatorSession::CoordinatorSession;

  bool isSignedIn() const override { return false; }
  bool sessionExpired() const override { return false; }
  bool consentLoaded() const override { return false; }
  bool diagnosticsConsentGranted() const override { return false; }
  QString accountStateLabel() const override { return QStringLiteral("signed-out"); }

  QCoro::Task<void> restoreIfPossible() override { co_return; }
  QCoro::Task<void> signOut() override { co_return; }
  QCoro::Task<void> submitDiagnostic(std::optional<qint64>, QString,
                                     std::optional<DiagnosticMetrics>,
                                     std::optional<QString>) override {
    co_return;
  }
};

}  // namespace orvane
