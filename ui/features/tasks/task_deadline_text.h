#pragma once

#include <QString>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "ui/app/l10n/app_l10n.h"

namespace orvane {

// The due label of a task for the rows of the tasks list, in the interface's texts and locale:
// the home page's deadline label.
std::optional<QString> taskDueLabel(const EntryTask& task, const AppL10n& l10n, Instant now);

}  // namespace orvane
