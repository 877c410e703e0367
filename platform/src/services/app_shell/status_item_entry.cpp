/*
 * Turns the raw entry maps of a menu into a tree of entries, calling itself for the submenu of
 * each entry that is not a separator. The first bad entry throws and the partly built list is
 * dropped, so a caller gets the whole tree or nothing.
 */
#include "platform/src/services/app_shell/status_item_entry.h"

#include "platform/src/channel/orvane_args.h"
#include "platform/src/services/app_shell/app_shell_service.h"

namespace orvane::platform {

std::vector<StatusItemEntry> StatusItemEntry::decode(const QList<engine::EncodableMap>& maps,
                                                     int depth) {
  std::vector<StatusItemEntry> entries;
  for (qsizetype index = 0; index < maps.size(); ++index) {
    const OrvaneArgs map(maps[index]);
    if (map.boolValue(QStringLiteral("separator")).value_or(false)) {
      entries.push_back(StatusItemEntry{{}, {}, false, true, {}});
      continue;
    }
    const std::optional<QString> id = map.requiredString(QStringLiteral("id"));
    if (!id) {
      throw AppShellError(
          QStringLiteral("menu entry %1 needs a non-empty id (or separator: true)").arg(index));
    }
    const QList<engine::EncodableMap> children = map.mapList(QStringLiteral("submenu"));
    // Children at depth 0 are decoded at depth 1, where an entry with children of its own ends
    // here; this also bounds the recursion.
    if (!children.isEmpty() && depth >= 1) {
      throw AppShellError(
          QStringLiteral("submenu of %1 may not contain another submenu (one level only)")
              .arg(*id));
    }
    StatusItemEntry entry;
    entry.id = *id;
    entry.title = map.string(QStringLiteral("title")).value_or(QString());
    // An absent flag means enabled here, although the struct's own default is false.
    entry.enabled = map.boolValue(QStringLiteral("enabled")).value_or(true);
    entry.submenu = decode(children, depth + 1);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace orvane::platform
