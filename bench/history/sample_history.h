#pragma once

#include <QList>

#include "core/src/history/history_record.h"

namespace orvane::bench {

// `count` records as a long history holds them: three dictations to one meeting, every fifth
// record edited once, texts of mixed English and Chinese. The same content at every call, under
// new ids.
QList<HistoryRecord> sampleHistory(int count);

}  // namespace orvane::bench
