/*
 * Matches the actions of a menu to a list of entries by position. Where the kinds agree the action
 * is updated in place; otherwise a new one is inserted before the old, which is then removed.
 * Submenus go through the same steps by recursion, and a plain entry's id is kept in its action's
 * data until it is chosen.
 */
#include "platform/src/services/app_shell/status_menu.h"

#include <QMenu>

namespace orvane::platform {

namespace {

enum class EntryKind { separator, submenu, plain };

EntryKind kindOf(const StatusItemEntry& entry) {
  if (entry.isSeparator)
    return EntryKind::separator;
  // An entry that gains its first child or loses its last one changes kind, and so gets a new
  // action.
  return entry.submenu.empty() ? EntryKind::plain : EntryKind::submenu;
}

EntryKind kindOf(const QAction& action) {
  if (action.isSeparator())
    return EntryKind::separator;
  return action.menu() != nullptr ? EntryKind::submenu : EntryKind::plain;
}

// A title shown as written: an ampersand would otherwise mark a mnemonic.
QString shownText(const QString& title) {
  QString text = title;
  return text.replace(u'&', QStringLiteral("&&"));
}

QAction* makeAction(QMenu& menu, EntryKind kind, const QObject* context,
                    const std::function<void(const QString&)>& chosen) {
  switch (kind) {
    case EntryKind::separator: {
      auto* separator = new QAction(&menu);
      separator->setSeparator(true);
      return separator;
    }
    case EntryKind::submenu: {
      auto* submenu = new QMenu(&menu);
      // Handed on here because applyPending colours submenus only when the dark flag changes,
      // which one made later would miss.
      submenu->setPalette(menu.palette());
      return submenu->menuAction();
    }
    case EntryKind::plain:
      break;
  }
  auto* action = new QAction(&menu);
  // The id is read when chosen: an entry changed in place keeps its action.
  QObject::connect(action, &QAction::triggered, context, [action, chosen] {
    const QString id = action->data().toString();
    if (!id.isEmpty())
      chosen(id);
  });
  return action;
}

void removeAction(QMenu& menu, QAction* action) {
  // Gone from the menu at once but destroyed only from the event loop, so an action whose signal
  // is still being delivered outlives it.
  menu.removeAction(action);
  if (QMenu* submenu = action->menu())
    submenu->deleteLater();  // takes its own action along
  else
    action->deleteLater();
}

void update(QAction& action, const StatusItemEntry& entry, const QObject* context,
            const std::function<void(const QString&)>& chosen) {
  if (entry.isSeparator)
    return;
  action.setText(shownText(entry.title));
  action.setEnabled(entry.enabled);
  if (QMenu* submenu = action.menu())
    syncStatusMenu(*submenu, entry.submenu, context, chosen);
  else
    action.setData(entry.id);
}

}  // namespace

void syncStatusMenu(QMenu& menu, const std::vector<StatusItemEntry>& entries,
                    const QObject* context, const std::function<void(const QString&)>& chosen) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const StatusItemEntry& entry = entries[i];
    // Read anew for each entry, since the round before may have inserted and removed actions.
    const QList<QAction*> actions = menu.actions();
    const auto at = static_cast<qsizetype>(i);
    QAction* existing = at < actions.size() ? actions[at] : nullptr;
    if (existing != nullptr && kindOf(*existing) == kindOf(entry)) {
      update(*existing, entry, context, chosen);
      continue;
    }
    QAction* created = makeAction(menu, kindOf(entry), context, chosen);
    menu.insertAction(existing, created);  // before the one it replaces, or at the end
    if (existing != nullptr)
      removeAction(menu, existing);
    update(*created, entry, context, chosen);
  }
  // With 3 entries and 5 actions, positions 3 and 4 go. The list is a copy, so removals do not
  // shift the indexes.
  const QList<QAction*> actions = menu.actions();
  for (qsizetype i = static_cast<qsizetype>(entries.size()); i < actions.size(); ++i)
    removeAction(menu, actions[i]);
}

}  // namespace orvane::platform
