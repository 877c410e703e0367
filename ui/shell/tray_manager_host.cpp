/*
 * Translates between the application's tray calls and the status-bar plug-in's channels. Outgoing
 * calls set icon, tool tip and menu, and log a failure instead of throwing it. setMenu flattens
 * the entries into lookup tables, which handleEvent later uses to get from a numeric item id to an
 * entry id and from there to an action. Events arrive only after the first setMenu, which starts
 * listening; destroy stops it again.
 */
#include "ui/shell/tray_manager_host.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "engine/plugins/status_bar/status_bar_protocol.h"

namespace orvane {

namespace sb = engine::status_bar;

namespace {

Logger trayLog() {
  return Logger(QString::fromLatin1(TrayManagerHost::kLoggerName));
}

QString errorText(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace

// renderer_ keeps a reference to symbols_, so symbols_ must stay declared before it and outlive
// it. The connection has no context object; it ends with events_, which this host owns.
TrayManagerHost::TrayManagerHost(engine::BinaryMessenger& messenger, QString iconDirectory,
                                 QString symbolFolder, std::function<WindowBrightness()> brightness)
    : methods_(messenger, QString::fromLatin1(sb::kMethodChannel)),
      events_(std::make_unique<engine::EventChannel>(messenger,
                                                     QString::fromLatin1(sb::kEventChannel))),
      symbols_(std::move(symbolFolder)),
      renderer_(std::move(iconDirectory), symbols_),
      brightness_(std::move(brightness)) {
  QObject::connect(events_.get(), &engine::EventChannel::eventReceived,
                   [this](const engine::EncodableValue& event) { handleEvent(event); });
}

TrayManagerHost::~TrayManagerHost() = default;

QCoro::Task<void> TrayManagerHost::setGlyph(QString symbolName, bool) {
  // Taken before the wait, because alive_ itself cannot be read once the host is gone. The check
  // after the wait comes before warnedMissingArtwork_ and methods_ are used.
  const std::weak_ptr<const bool> alive = alive_;
  // Without a brightness function the icon is drawn for a light system.
  const WindowBrightness brightness = brightness_ ? brightness_() : WindowBrightness::light;
  auto rendering = renderer_.pathFor(symbolName, brightness);
  const std::optional<QString> path = co_await rendering;
  if (alive.expired())
    co_return;
  if (!path) {
    // Logged once per host: the flag is never reset, so later glyphs without artwork return
    // silently.
    if (!warnedMissingArtwork_) {
      warnedMissingArtwork_ = true;
      trayLog().warning(QStringLiteral("no tray artwork for glyph \"%1\"; on Windows the "
                                       "notification icon is only registered by setIcon, so the "
                                       "tray item will not appear")
                            .arg(symbolName));
    }
    co_return;
  }
  try {
    auto setting = methods_.invokeMethod(QString::fromLatin1(sb::kSetIcon),
                                         engine::EncodableMap{{QStringLiteral("path"), *path}});
    co_await setting;
  } catch (const std::exception& error) {
    trayLog().warning(QStringLiteral("tray setIcon failed: ") + errorText(error));
  }
}

QCoro::Task<void> TrayManagerHost::setTooltip(QString) {
  try {
    auto setting = methods_.invokeMethod(
        QString::fromLatin1(sb::kSetToolTip),
        engine::EncodableMap{{QStringLiteral("text"), QString::fromLatin1(kProductName)}});
    co_await setting;
  } catch (const std::exception& error) {
    trayLog().warning(QStringLiteral("tray setToolTip failed: ") + errorText(error));
  }
}

// Works depth first, calling itself for submenus, and fills actions_ and keysOfItems_ for all
// levels in one pass. It adds to those tables without clearing them; setMenu does that first.
engine::EncodableList TrayManagerHost::menuItems(const QList<TrayMenuEntry>& entries) {
  engine::EncodableList items;
  for (const TrayMenuEntry& entry : entries) {
    if (entry.isSeparator()) {
      items.push_back(engine::EncodableMap{{QStringLiteral("type"), sb::kItemSeparator},
                                           {QStringLiteral("disabled"), true}});
      continue;
    }
    // Rebuilt menus keep the numeric id an entry got first.
    auto known = itemIds_.constFind(entry.id);
    // The insert runs only for an unknown id. If a first menu holds "a" and "b", they get 1 and 2;
    // a later menu with "c" and "b" gives "c" 3 and "b" still 2.
    const std::int64_t id =
        known != itemIds_.constEnd() ? *known : *itemIds_.insert(entry.id, nextItemId_++);
    keysOfItems_.insert(id, entry.id);
    // A disabled entry still gets its number but no action, so a click reported for it ends in run
    // without effect. Of two enabled entries with the same id, the later action wins.
    if (entry.enabled && entry.action)
      actions_.insert(entry.id, entry.action);
    engine::EncodableMap item{
        {QStringLiteral("id"), id},
        {QStringLiteral("key"), entry.id},
        {QStringLiteral("type"), sb::kItemNormal},
        {QStringLiteral("label"), entry.label},
        {QStringLiteral("toolTip"),
         entry.detail ? engine::EncodableValue(*entry.detail) : engine::EncodableValue()},
        {QStringLiteral("disabled"), !entry.enabled},
    };
    if (!entry.children.isEmpty())
      item.insert(QStringLiteral("submenu"), menuItems(entry.children));
    items.push_back(std::move(item));
  }
  return items;
}

QStringList TrayManagerHost::actionIds() const {
  // Hash keys come in no fixed order; sorting makes the answer repeatable.
  QStringList ids = actions_.keys();
  ids.sort();
  return ids;
}

QCoro::Task<void> TrayManagerHost::setMenu(QList<TrayMenuEntry> entries) {
  // Listens once, however often the menu is replaced. destroy resets the flag, so a later setMenu
  // would listen again.
  if (!listening_) {
    listening_ = true;
    events_->listen();
  }
  // Both tables describe the current menu alone, so entries that are gone can no longer be run.
  // itemIds_ is kept on purpose, as it is what keeps the numbers stable.
  actions_.clear();
  keysOfItems_.clear();
  const engine::EncodableList items = menuItems(entries);
  try {
    auto setting = methods_.invokeMethod(QString::fromLatin1(sb::kSetContextMenu),
                                         engine::EncodableMap{{QStringLiteral("items"), items}});
    co_await setting;
  } catch (const std::exception& error) {
    trayLog().warning(QStringLiteral("tray setContextMenu failed: ") + errorText(error));
  }
}

QCoro::Task<void> TrayManagerHost::setAppearance(bool) {
  co_return;
}

QCoro::Task<void> TrayManagerHost::destroy() {
  // Events are cancelled before the icon is removed, and only if setMenu had started them.
  if (listening_) {
    listening_ = false;
    events_->cancel();
  }
  try {
    auto destroying = methods_.invokeMethod(QString::fromLatin1(sb::kDestroy));
    co_await destroying;
  } catch (const std::exception& error) {
    trayLog().fine(QStringLiteral("tray destroy failed: ") + errorText(error));
  }
}

void TrayManagerHost::handleEvent(const engine::EncodableValue& event) {
  if (!event.isMap())
    return;
  const engine::EncodableMap& map = event.toMap();
  const engine::EncodableValue type = map.value(QStringLiteral("type"));
  if (type == engine::EncodableValue(sb::kEventMouseDown)) {
    const engine::EncodableValue button = map.value(QStringLiteral("button"));
    // The left press goes through the same table as the menu: it does something only while the
    // current menu has an enabled "showWindow" entry with an action.
    if (button == engine::EncodableValue("left"))
      run(QString::fromLatin1(kShowWindowId));
    else if (button == engine::EncodableValue("right"))
      detach(popUpMenu(), trayLog(), QStringLiteral("opening the tray menu failed"));
  } else if (type == engine::EncodableValue(sb::kEventMenuItemClick)) {
    const engine::EncodableValue id = map.value(QStringLiteral("id"));
    if (!id.isInt())
      return;
    // A number that does not belong to the current menu is ignored.
    const auto key = keysOfItems_.constFind(id.toInt());
    if (key != keysOfItems_.constEnd())
      run(*key);
  }
}

void TrayManagerHost::run(const QString& id) {
  const auto found = actions_.constFind(id);
  if (found == actions_.constEnd())
    return;
  // Called through a copy, because the action may lead to setMenu, which clears actions_ and would
  // destroy the function while it runs.
  const std::function<void()> action = *found;
  action();
}

// Has no catch of its own; handleEvent hands it to detach together with a logger and a message.
QCoro::Task<void> TrayManagerHost::popUpMenu() {
  auto opening = methods_.invokeMethod(QString::fromLatin1(sb::kPopUpContextMenu));
  co_await opening;
}

}  // namespace orvane
