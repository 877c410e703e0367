/*
 * Writes and reads the time text used in requests and stored answers. The formatter splits off the
 * fraction and appends its digits itself.
 */
#include "core/src/agent/agent_time.h"

#include "core/src/agent/agent_format_exception.h"
#include "core/src/api/rfc3339.h"

namespace orvane {

QString formatAgentTime(Instant time) {
  const qint64 micros = microsSinceEpoch(time);
  qint64 fraction = micros % 1'000'000;
  // The remainder takes the sign of the dividend. For -1 microsecond it is -1, which becomes
  // 999999, and the whole part falls back to -1000000, one full second before the epoch.
  if (fraction < 0)
    fraction += 1'000'000;
  QString whole = formatRfc3339(instantFromMicros(micros - fraction));
  whole.chop(1);  // the "Z"
  // 5000 microseconds gives "005" and 5001 gives "005001".
  const bool wholeMillis = fraction % 1000 == 0;
  const QString digits = wholeMillis ? QStringLiteral("%1").arg(fraction / 1000, 3, 10, QChar(u'0'))
                                     : QStringLiteral("%1").arg(fraction, 6, 10, QChar(u'0'));
  return whole + u'.' + digits + u'Z';
}

Instant parseAgentTime(const QString& text) {
  if (const auto time = tryParseRfc3339(text, Rfc3339Fraction::accept))
    return *time;
  throw AgentFormatException(QStringLiteral("Invalid date format ") + text);
}

}  // namespace orvane
