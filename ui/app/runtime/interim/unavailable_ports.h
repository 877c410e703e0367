#pragma once

// Stand-ins for the ports whose native adapters have not been built yet (hot keys,
// permissions, text delivery, foreground application). Each refuses plainly
// and holds nothing, so the application starts and says what it cannot do; the runtime
// replaces each by its channel adapter as that lands (RuntimePorts::standard()).

#include "core/src/ports/foreground_context.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/permissions.h"
#include "core/src/ports/text_delivery.h"

namespace orvane {

// Registers nothing: every binding answers `unknownFailure` (after the shared local refusals),
// a capture fails at once, and key labels are the built-in ones.
class UnavailableHotkeys final : public HotkeyPort {
  Q_OBJECT

 public:
  using HotkeyPort::HotkeyPort;

  QCoro::Task<QList<HotkeyRegistrationResult>> apply(QList<HotkeyBinding> bindings) override;
  QCoro::Task<void> clear() override;
  QCoro::Task<HotkeyHealth> health() override;
  void startCapture() override;
  QCoro::Task<void> stopCapture() override;
  QCoro::Task<QString> labelForKey(QString key) override;
};

// Every status reads `unknown`; nothing is asked or opened.
class UnavailablePermissions final : public Permissions {
 public:
  QCoro::Task<PermissionSnapshot> snapshot() override;
  QCoro::Task<PermissionStatus> request(PermissionKind kind) override;
  QCoro::Task<void> openSettings(PermissionKind kind) override;
};

// Pasting answers `failed`; copying fails with UnsupportedOperationException.
class UnavailableTextDelivery final : public TextDelivery {
 public:
  QCoro::Task<TextDeliveryResult> pasteIntoForeground(QString text) override;
  QCoro::Task<void> copyToClipboard(QString text) override;
};

// No application is ever in front.
class UnknownForegroundContext final : public ForegroundContext {
  Q_OBJECT

 public:
  using ForegroundContext::ForegroundContext;

  QCoro::Task<std::optional<ForegroundApp>> current() override;
};

}  // namespace orvane
