#pragma once

#include "core/src/history/history_record.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/history_card_copy.h"

namespace orvane {

// The title, summary, meta line and delete label of a record card.
HistoryCardCopy historyCardCopy(const HistoryRecord& record, const AppL10n& l10n);

}  // namespace orvane
