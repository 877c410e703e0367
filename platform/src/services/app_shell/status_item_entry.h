#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// One entry of the menu-bar item's menu.
struct StatusItemEntry {
  QString id;
  QString title;
  bool enabled = false;
  bool isSeparator = false;
  // A std::vector: QList's equality cannot see through a type that holds itself.
  std::vector<StatusItemEntry> submenu;

  bool operator==(const StatusItemEntry&) const = default;

  // Decodes the entry maps of one list at `depth` (0 for the top level). A separator reads
  // nothing else; any other entry needs a non-blank id, and only the top level may hold
  // submenus. Throws AppShellError with the channel's message.
  static std::vector<StatusItemEntry> decode(const QList<engine::EncodableMap>& maps,
                                             int depth = 0);
};

}  // namespace orvane::platform
