#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/src/services/app_shell/status_item_entry.h"

class QMenu;
class QObject;

namespace orvane::platform {

// Brings `menu` to show `entries` by changing, adding and removing its actions, never by
// replacing the menu: a menu that is open stays open while its entries change under it (the
// status line of a running recording changes every second). Choosing a plain entry calls
// `chosen` with its id while `context` lives; an entry with children sends nothing itself.
void syncStatusMenu(QMenu& menu, const std::vector<StatusItemEntry>& entries,
                    const QObject* context, const std::function<void(const QString&)>& chosen);

}  // namespace orvane::platform
