#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/orchestration/permission_state.h"
#include "core/src/ports/port_enums.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

enum class PermissionBadge { optional, allowed, needsYou, notSet };

// One row of the permission panel. `request` names the permission the action asks for or opens;
// none means the notification action of the coordinator.
struct PermissionRow {
  QString symbol;
  QString titleKey;
  QString description;
  QString actionLabelKey;
  PermissionStatus status = PermissionStatus::unknown;
  bool required = false;
  // Offer the action while the row is optional and not granted (only notifications do).
  bool offersActionWhileOptional = false;
  std::optional<PermissionKind> request;
  // Whether the action can change what the row shows on this host (see permission_wording.h);
  // an action that cannot is not offered.
  bool actionHelps = true;

  bool operator==(const PermissionRow&) const = default;

  PermissionBadge badge() const;
  bool showsAction() const;
};

// What the panel lists on a host: the microphone; then, except on Windows, accessibility (the
// synthetic keys) and input monitoring (key observation); then notifications unless the
// desktop has no notification service. `boundShortcuts` joins the bound shortcuts' labels;
// empty when nothing is bound. On Linux the rows are worded for the session's probes and offer
// no action that cannot change them.
QList<PermissionRow> permissionRows(const PermissionState& permissions, HostPlatform platform,
                                    const QString& boundShortcuts, const AppL10n& l10n);

QString permissionBadgeLabelKey(PermissionBadge badge);

// The panel's footer line: its symbol, whether it is drawn in the success colour, and its text.
struct PermissionFooter {
  QString symbol;
  bool success = false;
  QString textKey;

  bool operator==(const PermissionFooter&) const = default;
};

PermissionFooter permissionFooter(const PermissionState& permissions, HostPlatform platform);

}  // namespace orvane
