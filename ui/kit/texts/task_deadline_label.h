#pragma once

#include <QString>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/util/instant.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The due label of a to-do ("Today", "Tomorrow · 09:30", "Mar 14", "Mar 14, 2025"), or none
// without a due date or time. A due date that is not a date is shown as it is.
std::optional<QString> taskDeadlineLabel(const EntryTask& task, const AppL10n& l10n,
                                         const QString& localeName, Instant now);

}  // namespace orvane
