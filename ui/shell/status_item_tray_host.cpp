/*
 * Holds the full description of the menu-bar item and passes it to the shell. Each setter stores
 * its value first and then awaits apply(), which sends the whole item, so setters may come in any
 * order before the first glyph. A menu is kept in two forms: plain entries that go to the shell,
 * and a map from id to action that stays here. A chosen entry comes back as an id and is looked up
 * in that map. Standard exceptions from the shell are logged and do not reach the caller.
 */
#include "ui/shell/status_item_tray_host.h"

#include "core/src/util/logger.h"
#include "ui/shell/status_item_shell.h"

namespace orvane {

namespace {

Logger statusItemLog() {
  return Logger(QString::fromLatin1(StatusItemTrayHost::kLoggerName));
}

void collectActions(const QList<TrayMenuEntry>& entries,
                    QHash<QString, std::function<void()>>& actions) {
  for (const TrayMenuEntry& entry : entries) {
    if (entry.isSeparator())
      continue;
    // For a parent "a" with an action and one child "b", only "b" can enter the map; the recursion
    // below picks it up.
    if (entry.action && entry.children.isEmpty())
      actions.insert(entry.id, entry.action);
    collectActions(entry.children, actions);
  }
}

}  // namespace

StatusItemTrayHost::StatusItemTrayHost(StatusItemShell& shell) : shell_(shell) {}

// The reference is bound through ownShell_, which works because the header declares ownShell_
// before shell_. Swapping the two members would read the pointer before it is set. The pointer
// must not be null.
StatusItemTrayHost::StatusItemTrayHost(std::unique_ptr<StatusItemShell> shell)
    : ownShell_(std::move(shell)), shell_(*ownShell_) {}

// The command handler captures the host, which is no QObject, so Qt cannot drop the connection by
// itself. A borrowed shell may live on and would call into a destroyed host.
StatusItemTrayHost::~StatusItemTrayHost() {
  QObject::disconnect(commands_);
  QObject::disconnect(commandFailures_);
}

QHash<QString, std::function<void()>> StatusItemTrayHost::actionMap(
    const QList<TrayMenuEntry>& entries) {
  QHash<QString, std::function<void()>> actions;
  collectActions(entries, actions);
  return actions;
}

QList<StatusItemMenuEntry> StatusItemTrayHost::statusMenu(const QList<TrayMenuEntry>& entries) {
  QList<StatusItemMenuEntry> menu;
  for (const TrayMenuEntry& entry : entries) {
    if (entry.isSeparator()) {
      menu.append(StatusItemMenuEntry{QString(), QString(), false, true, {}});
      continue;
    }
    const QList<StatusItemMenuEntry> children = statusMenu(entry.children);
    menu.append(
        StatusItemMenuEntry{entry.id, entry.label, entry.enabled, false,
                            std::vector<StatusItemMenuEntry>(children.begin(), children.end())});
  }
  return menu;
}

StatusItem StatusItemTrayHost::item() const {
  return StatusItem{glyph_, tooltip_, recording_, dark_, statusMenu(entries_)};
}

QStringList StatusItemTrayHost::actionIds() const {
  QStringList ids = actions_.keys();
  // A QHash gives its keys in no fixed order; sorting makes the result repeatable.
  ids.sort();
  return ids;
}

QCoro::Task<void> StatusItemTrayHost::setGlyph(QString symbolName, bool recording) {
  glyph_ = std::move(symbolName);
  recording_ = recording;
  auto applying = apply();
  co_await applying;
}

QCoro::Task<void> StatusItemTrayHost::setTooltip(QString) {
  tooltip_ = QString::fromLatin1(kProductName);
  auto applying = apply();
  co_await applying;
}

QCoro::Task<void> StatusItemTrayHost::setMenu(QList<TrayMenuEntry> entries) {
  entries_ = std::move(entries);
  // Reads entries_, as the parameter has been moved from. The map is replaced before the menu is
  // sent, so commands from the new menu find their actions.
  actions_ = actionMap(entries_);
  // Connects on the first menu only; a second connection would run every chosen action twice.
  if (!commands_) {
    commands_ = QObject::connect(&shell_, &StatusItemShell::statusItemCommand,
                                 [this](const QString& id) { runCommand(id); });
    commandFailures_ = QObject::connect(
        &shell_, &StatusItemShell::statusItemCommandFailed, [](const QString& error) {
          statusItemLog().warning(QStringLiteral("statusItemCommand stream failed: ") + error);
        });
  }
  auto applying = apply();
  co_await applying;
}

QCoro::Task<void> StatusItemTrayHost::setAppearance(bool dark) {
  dark_ = dark;
  auto applying = apply();
  co_await applying;
}

QCoro::Task<void> StatusItemTrayHost::destroy() {
  // Disconnecting before the await keeps commands from running while the item is being removed.
  // The emptied handles let a later setMenu() connect again.
  QObject::disconnect(commands_);
  QObject::disconnect(commandFailures_);
  commands_ = {};
  commandFailures_ = {};
  actions_.clear();
  try {
    auto destroying = shell_.statusItemDestroy();
    co_await destroying;
  } catch (const std::exception& error) {
    statusItemLog().fine(QStringLiteral("statusItemDestroy failed: ") +
                         QString::fromUtf8(error.what()));
  }
}

QCoro::Task<void> StatusItemTrayHost::apply() {
  // Nothing shows before there is an icon; the first glyph sends everything stored so far.
  if (glyph_.isEmpty())
    co_return;
  try {
    // Since the whole item goes out each time, the next successful send also makes up for one that
    // failed.
    auto applying = shell_.statusItemApply(item());
    co_await applying;
  } catch (const std::exception& error) {
    statusItemLog().warning(
        QStringLiteral("statusItemApply failed; the menu bar item may be missing: ") +
        QString::fromUtf8(error.what()));
  }
}

void StatusItemTrayHost::runCommand(const QString& id) {
  const auto found = actions_.constFind(id);
  if (found == actions_.constEnd()) {
    statusItemLog().fine(QStringLiteral("statusItemCommand for an unknown id: ") + id);
    return;
  }
  // Runs a copy, because the action may itself set a new menu or destroy the item, and either
  // would delete the stored function during its own call.
  const std::function<void()> action = *found;
  action();
}

}  // namespace orvane
