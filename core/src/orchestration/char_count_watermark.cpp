/*
 * Settles the instant through a single settings key: a readable stored value is returned
 * untouched, and anything else is replaced by the current second.
 */
#include "core/src/orchestration/char_count_watermark.h"

#include <exception>

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_time.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

std::optional<Instant> establishCharCountWatermark(SettingsStore& settings, const Clock& clock,
                                                   const Logger& log) {
  const QString key = settings_registry::contentCharCountGraphemesSince.name;
  try {
    const std::optional<QString> stored = settings.getString(key);
    // An empty string counts as nothing stored, so it is replaced without the warning.
    if (stored && !stored->isEmpty()) {
      if (const std::optional<Instant> since = parseIso8601(*stored))
        return since;
      log.warning(QStringLiteral("char_count watermark is not ISO-8601 (\"") + *stored +
                  QStringLiteral("\"); rewriting"));
    }
    // Truncated before formatting so that this call returns what it stores: 12:00:05.7 becomes
    // 12:00:05 in both.
    const Instant now = truncateToSeconds(clock.now());
    const QString text = formatRfc3339(now);
    // If this write throws, the caller gets none rather than an instant that was not stored.
    settings.setString(key, text);
    log.info(QStringLiteral("char_count counts graphemes for records created at or after ") + text);
    return now;
  } catch (const std::exception& error) {
    log.warning(QStringLiteral("could not establish the char_count watermark: ") +
                QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

}  // namespace orvane
