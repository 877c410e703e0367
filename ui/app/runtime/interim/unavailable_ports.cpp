/*
 * Answers the port interfaces without any native side behind them. The coroutines never wait for
 * anything: each finishes at once with a fixed or locally computed answer, or with an exception.
 * Key capture is the one exception, as it reports through signals from the event loop.
 */
#include "ui/app/runtime/interim/unavailable_ports.h"

#include <QTimer>

#include "core/src/ports/hotkey_apply_rules.h"
#include "core/src/shortcuts/default_key_label.h"
#include "core/src/util/unsupported_operation_exception.h"

namespace orvane {

QCoro::Task<QList<HotkeyRegistrationResult>> UnavailableHotkeys::apply(
    QList<HotkeyBinding> bindings) {
  // The shared rules still sort the bindings first; the empty second argument below means that no
  // native registration outcome is supplied.
  const HotkeyApplyPlan plan = HotkeyApplyRules::plan(bindings, true);
  co_return HotkeyApplyRules::results(plan, {});
}

QCoro::Task<void> UnavailableHotkeys::clear() {
  co_return;
}

QCoro::Task<HotkeyHealth> UnavailableHotkeys::health() {
  co_return HotkeyHealth{};
}

void UnavailableHotkeys::startCapture() {
  // Reported after the caller has connected, as a real start failure would be.
  QTimer::singleShot(0, this, [this] {
    emit captureFailed(QStringLiteral("key capture is not available in this build"));
    emit captureEnded();
  });
}

QCoro::Task<void> UnavailableHotkeys::stopCapture() {
  co_return;
}

QCoro::Task<QString> UnavailableHotkeys::labelForKey(QString key) {
  co_return defaultKeyLabel(key);
}

QCoro::Task<PermissionSnapshot> UnavailablePermissions::snapshot() {
  co_return PermissionSnapshot{};
}

QCoro::Task<PermissionStatus> UnavailablePermissions::request(PermissionKind) {
  co_return PermissionStatus::unknown;
}

QCoro::Task<void> UnavailablePermissions::openSettings(PermissionKind) {
  co_return;
}

QCoro::Task<TextDeliveryResult> UnavailableTextDelivery::pasteIntoForeground(QString) {
  co_return TextDeliveryResult{TextDeliveryOutcome::failed};
}

QCoro::Task<void> UnavailableTextDelivery::copyToClipboard(QString) {
  throw UnsupportedOperationException(
      QStringLiteral("the clipboard is not available in this build"));
  // Never reached, but it makes the function a coroutine: the exception is then kept in the task
  // and thrown where the caller awaits it, not at the call itself.
  co_return;
}

QCoro::Task<std::optional<ForegroundApp>> UnknownForegroundContext::current() {
  co_return std::nullopt;
}

}  // namespace orvane
