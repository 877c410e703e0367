#pragma once

#include <QHash>
#include <QMetaObject>
#include <optional>

#include <memory>

#include "ui/kit/state/tray_host.h"
#include "ui/shell/status_item_shell.h"

namespace orvane {

// The menu-bar item drawn by the native application shell. It keeps the item's whole
// description and sends all of it on every change, once a glyph is known.
class StatusItemTrayHost final : public TrayHost {
 public:
  static constexpr const char* kLoggerName = "orvane.app.statusitem";
  static constexpr const char* kProductName = "Orvane";

  // `shell` must outlive the host.
  explicit StatusItemTrayHost(StatusItemShell& shell);
  // The host owns `shell`.
  explicit StatusItemTrayHost(std::unique_ptr<StatusItemShell> shell);
  ~StatusItemTrayHost() override;

  QCoro::Task<void> setGlyph(QString symbolName, bool recording) override;
  // The product name stands for any text given.
  QCoro::Task<void> setTooltip(QString text) override;
  QCoro::Task<void> setMenu(QList<TrayMenuEntry> entries) override;
  QCoro::Task<void> setAppearance(bool dark) override;
  QCoro::Task<void> destroy() override;

  // The item as it stands.
  StatusItem item() const;
  // The ids that have an action.
  QStringList actionIds() const;

  // Entry id to action: every entry with an action and no children, depth first, a later entry
  // of the same id replacing an earlier one; disabled entries too (the native side decides).
  static QHash<QString, std::function<void()>> actionMap(const QList<TrayMenuEntry>& entries);
  // The entries as the native side takes them: no detail texts, no actions.
  static QList<StatusItemMenuEntry> statusMenu(const QList<TrayMenuEntry>& entries);

 private:
  QCoro::Task<void> apply();
  void runCommand(const QString& id);

  std::unique_ptr<StatusItemShell> ownShell_;
  StatusItemShell& shell_;
  QString glyph_;
  bool recording_ = false;
  std::optional<QString> tooltip_;
  bool dark_ = false;
  QList<TrayMenuEntry> entries_;
  QHash<QString, std::function<void()>> actions_;
  QMetaObject::Connection commands_;
  QMetaObject::Connection commandFailures_;
};

}  // namespace orvane
