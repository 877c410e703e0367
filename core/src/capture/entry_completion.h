#pragma once

#include "core/src/capture/entry_item.h"
#include "core/src/ports/capture_completion.h"
#include "core/src/util/instant.h"

namespace orvane {

// How the overlay announces a stored entry: a note, a to-do, a scheduled reminder or a reminder
// that needs the user's attention (any status but scheduled), titled with the entry's text and
// due at the reminder's time, else the to-do's due time.
CaptureCompletion completionOf(const EntryItem& entry, Instant completedAt);

}  // namespace orvane
