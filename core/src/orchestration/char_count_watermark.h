#pragma once

#include <optional>

#include "core/src/ports/settings_store.h"
#include "core/src/util/clock.h"
#include "core/src/util/instant.h"
#include "core/src/util/logger.h"

namespace orvane {

// The instant from which uploaded character counts count grapheme clusters: the stored one
// ("lumeth.content.char-count-graphemes-since.v1"), or, when none is stored or it does not
// read as an instant, the current second, which is then stored. None when it cannot be
// established (logged).
std::optional<Instant> establishCharCountWatermark(SettingsStore& settings, const Clock& clock,
                                                   const Logger& log);

}  // namespace orvane
