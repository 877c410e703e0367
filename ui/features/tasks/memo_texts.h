#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/theme/orvane_colors.h"

namespace orvane {

// The message key of a reminder status as the tasks screens show it ("pending" and any status
// outside the table read as pending).
QString reminderStatusKey(EntryReminderStatus status);
// The colour of a reminder status: `warning` when it needs the user, `accentStrong` once
// scheduled, `inkFaint` otherwise and without reminder.
QColor reminderStatusColor(const OrvaneColors& colors, std::optional<EntryReminderStatus> status);
// The message key of an entry's source; unknown sources read as imported.
QString entrySourceKey(const QString& source);
// The message key of an entry kind: "Reminder", "Todo" or "Memo".
QString entryKindKey(EntryKind kind);
// The symbol of an entry kind in the editor's control.
QString entryKindSymbol(EntryKind kind);

// The source label of an entry in the given texts (the search matches it too).
inline QString entrySourceLabel(const AppL10n& l10n, const EntryItem& entry) {
  return l10n.string(entrySourceKey(entry.source));
}

}  // namespace orvane
